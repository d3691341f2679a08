#pragma once
// What a screen reader is told of a window of ours: the system's own object
// for the window's client area, with the answers the window gives on top.
// The object asks the window each time (a query message): a screen reader
// may keep it after the window is gone, and a message to a destroyed window
// is answered with 0, which leaves the answer to the system's object.
#include <windows.h>

enum class AccessibleAsk { kName, kValue, kRole, kState, kDescription, kChildCount, kLocation, kFocus };

// A question to a window. child is CHILDID_SELF or a child element's id
// (from 1). The window fills text (name, value, description; an empty
// description is none), number (role, state, child count, the focused
// child's id or CHILDID_SELF) or rect (screen coordinates) and returns
// nonzero; 0 leaves the answer to the system's object.
struct AccessibleQuery {
  AccessibleAsk ask = AccessibleAsk::kName;
  long child = CHILDID_SELF;
  wchar_t text[128] = {};
  long number = 0;
  RECT rect{};
};

// The message a window answers a query with: lParam is the query.
UINT AccessibleQueryMessage();

// The answer to the window's WM_GETOBJECT: for OBJID_CLIENT the system's
// object with the window's answers on top; 0 otherwise, or when the
// accessibility library cannot be loaded (loaded with the first request,
// not at start-up).
LRESULT AccessibleProxyObject(HWND window, WPARAM wParam, LPARAM lParam);

// Copies text into the query, cut to its room.
void SetQueryText(AccessibleQuery& query, const wchar_t* text);

// A control that answers for itself through an object of ours: its
// WM_GETOBJECT gets the proxy and its queries go to Answer, through a
// subclass that goes with the control. answers must outlive the control.
class AccessibleAnswers {
 public:
  virtual ~AccessibleAnswers() = default;
  virtual bool Answer(HWND control, AccessibleQuery& query) = 0;
};
void AnswerAccessibility(HWND control, AccessibleAnswers* answers);

// A control's state as a screen reader wants it: focusable, focused,
// unavailable when disabled, and checked for a check button that is.
long ControlAccessibleState(HWND control, bool checkButton);

// Names a control that has no label before it in its dialog (the system
// would name it after nothing). name must live as long as the program
// (a literal).
void NameForAccessibility(HWND control, const wchar_t* name);
