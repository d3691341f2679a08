#pragma once
// COM on the user-interface thread, entered only when something that may
// need it (the file dialogs, opening a web address) is first used, so a
// session that never does pays nothing for it.

// Enters a single-threaded apartment on the calling thread, once; the
// user-interface thread only.
void EnterComApartment();

// Leaves it again if it was entered; at the end of the user-interface
// thread.
void LeaveComApartment();
