// Helpers of the window tests of the shell controls and forms: message pumping and window
// captures (24-bit pixels that can be checked and saved as a BMP file).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moxForms.h"

namespace moxShellTests {

// Initialises the application once and dispatches every queued message.
void PumpMessages();

struct TCapture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Bgr;  // rows top-down, 3 bytes a pixel, rows padded to 4 bytes

  COLORREF Pixel(int X, int Y) const;
  // Number of pixels of the colour inside the rectangle.
  int CountColor(const RECT &Area, COLORREF Color) const;
  bool SaveBmp(const std::wstring &Path) const;
};

// The window as it is on the screen: its client area, or the whole window with its frame.
TCapture CaptureWindow(HWND Wnd, bool WithFrame);

// The folder of the test program (the build tree).
std::wstring ProgramFolder();

// What a screen reader learns of a window's client object (AccessibleObjectFromWindow), as seen
// from inside the process; Found is false when no object was had.
struct TAccessibleClient {
  bool Found = false;
  long Role = 0;             // ROLE_SYSTEM_*; 0 when get_accRole gave no number
  std::wstring Name;
  bool HasName = false;      // get_accName gave S_OK
  long SystemRole = 0;       // the role the system's own object of the window gives
  long ChildCount = -1;
  HWND Window = nullptr;     // WindowFromAccessibleObject
  // What a late-bound client (IDispatch::Invoke by DISPID) is told: role 0 and no name when the
  // call failed.
  long InvokedRole = 0;
  std::wstring InvokedName;
  bool HasInvokedName = false;
};
TAccessibleClient DescribeAccessible(HWND Wnd);
// The name of a window's client object as a script asks for it: "accName" looked up by name, read
// without the optional child argument; empty when that failed.
std::wstring ScriptAccessibleName(HWND Wnd);

}  // namespace moxShellTests
