#pragma once
// The common control classes this program uses, registered once per process
// with one InitCommonControlsEx call: the frame's bars and rebar, track bars
// and tooltips, the pages' tree and list views, the about box's link. Every
// window that makes one of them calls this first (start-up calls it
// before anything), so a window made on its own, as in a test, finds its
// classes too.
void UseCommonControls();
