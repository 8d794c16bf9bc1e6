/*
 * Pumps the calling thread's message queue, copies a window's pixels into memory and asks a
 * window's accessible object what it tells its clients. A capture is filled by CaptureWindow and
 * then read by Pixel, CountColor and SaveBmp, which all rely on one layout: rows top-down, blue
 * first, each row padded as RowBytes computes. The accessibility functions ask the same client
 * object by direct calls, by DISPID and by member name, so that tests can compare the answers.
 */
#include "ShellTestSupport.h"

#include <oleacc.h>

namespace moxShellTests {

void PumpMessages() {
  // The static initialiser runs on the first call only, so later calls go straight to the queue.
  static const bool initialized = [] {
    Application().Initialize();
    return true;
  }();
  (void)initialized;
  MSG msg{};
  // Three rounds with a pause after each also catch messages that arrive shortly after the queue
  // first runs empty, such as timers.
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

// Rounds a row up to a multiple of four bytes, as 24-bit bitmaps need: a width of 5 gives 15
// bytes, 18 after adding 3, and 16 once the low two bits are cleared.
static int RowBytes(int Width) { return (Width * 3 + 3) & ~3; }

COLORREF TCapture::Pixel(int X, int Y) const {
  // CLR_INVALID equals no RGB value, so CountColor may be given an area that reaches past the
  // edges without counting extra pixels.
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return CLR_INVALID;
  const std::uint8_t *p = &Bgr[static_cast<size_t>(Y) * RowBytes(Width) + static_cast<size_t>(X) * 3];
  return RGB(p[2], p[1], p[0]);
}

int TCapture::CountColor(const RECT &Area, COLORREF Color) const {
  int count = 0;
  for (int y = Area.top; y < Area.bottom; ++y)
    for (int x = Area.left; x < Area.right; ++x)
      if (Pixel(x, y) == Color) ++count;
  return count;
}

bool TCapture::SaveBmp(const std::wstring &Path) const {
  const DWORD imageSize = static_cast<DWORD>(Bgr.size());
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;  // "BM"
  // The pixels follow both headers directly, at 14 + 40 = 54 bytes.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + imageSize;
  info.biSize = sizeof info;
  info.biWidth = Width;
  info.biHeight = -Height;  // top-down rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = imageSize;
  HANDLE out = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The chain stops at the first failed write; the byte count compared at the end is that of the
  // pixels.
  bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && WriteFile(out, &info, sizeof info, &written, nullptr) &&
            WriteFile(out, Bgr.data(), imageSize, &written, nullptr) && written == imageSize;
  CloseHandle(out);
  return ok;
}

TCapture CaptureWindow(HWND Wnd, bool WithFrame) {
  TCapture capture;
  RECT r{};
  if (WithFrame) GetWindowRect(Wnd, &r);
  else GetClientRect(Wnd, &r);
  // Window rectangles are in screen coordinates while client ones start at 0, so the size is taken
  // as a difference for both.
  capture.Width = r.right - r.left;
  capture.Height = r.bottom - r.top;
  if (capture.Width <= 0 || capture.Height <= 0) return capture;
  // Everything painted now, the frame too, so that the capture shows what the user sees.
  RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Either DC has its origin at the corner of the area measured above, so the copy below can start
  // at 0, 0 in both cases.
  HDC source = WithFrame ? GetWindowDC(Wnd) : GetDC(Wnd);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = capture.Width;
  // A negative height makes the section top-down, so its memory can be copied to Bgr as it is.
  bmi.bmiHeader.biHeight = -capture.Height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, capture.Width, capture.Height, source, 0, 0, SRCCOPY);
    // GDI may batch drawing calls; the flush completes the copy before the bits are read directly.
    GdiFlush();
    const auto *p = static_cast<const std::uint8_t *>(bits);
    // The bits belong to the bitmap and go when it is deleted, hence the copy.
    capture.Bgr.assign(p, p + static_cast<size_t>(RowBytes(capture.Width)) * capture.Height);
    // A bitmap must not be selected in a DC when it is deleted.
    SelectObject(memory, old);
  }
  if (dib) DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(Wnd, source);
  return capture;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result equal to the buffer size means the path was cut off, so the buffer doubles from 260
    // to 520 and so on until the path fits.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/"));
}

static VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// A role may also come as a string; that yields 0, and VariantClear frees it.
static long RoleOf(IAccessible *Object) {
  VARIANT role;
  VariantInit(&role);
  const long result = SUCCEEDED(Object->get_accRole(Self(), &role)) && role.vt == VT_I4 ? role.lVal : 0;
  VariantClear(&role);
  return result;
}

// The property DispId of the object itself, read by IDispatch::Invoke; VT_EMPTY when it failed.
static VARIANT InvokeGet(IAccessible *Object, DISPID DispId) {
  VARIANT child = Self();
  // One positional argument, the child identifier, and no named ones.
  DISPPARAMS params{&child, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(Object->Invoke(DispId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &result, nullptr,
                            nullptr)))
    VariantClear(&result);
  return result;
}

TAccessibleClient DescribeAccessible(HWND Wnd) {
  TAccessibleClient result;
  IAccessible *object = nullptr;
  // The system's standard object is asked first, so SystemRole can be set even when Found stays
  // false.
  if (SUCCEEDED(CreateStdAccessibleObject(Wnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void **>(&object))) &&
      object) {
    result.SystemRole = RoleOf(object);
    object->Release();
    // Reset so that the null test after the next call can't see the released pointer.
    object = nullptr;
  }
  if (FAILED(AccessibleObjectFromWindow(Wnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void **>(&object))) ||
      !object)
    return result;
  result.Found = true;
  result.Role = RoleOf(object);
  BSTR name = nullptr;
  // S_FALSE is a success code too, meaning no name, so SUCCEEDED would not tell the two apart.
  result.HasName = object->get_accName(Self(), &name) == S_OK;
  if (name) result.Name.assign(name, SysStringLen(name));
  SysFreeString(name);
  object->get_accChildCount(&result.ChildCount);
  VARIANT role = InvokeGet(object, DISPID_ACC_ROLE);
  if (role.vt == VT_I4) result.InvokedRole = role.lVal;
  VariantClear(&role);
  VARIANT invokedName = InvokeGet(object, DISPID_ACC_NAME);
  result.HasInvokedName = invokedName.vt == VT_BSTR;
  // A null BSTR counts as an empty string: HasInvokedName is then true and the name empty.
  if (result.HasInvokedName && invokedName.bstrVal) result.InvokedName.assign(invokedName.bstrVal, SysStringLen(invokedName.bstrVal));
  VariantClear(&invokedName);
  WindowFromAccessibleObject(object, &result.Window);
  object->Release();
  return result;
}

std::wstring ScriptAccessibleName(HWND Wnd) {
  IAccessible *object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(Wnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void **>(&object))) ||
      !object)
    return {};
  std::wstring name;
  // GetIDsOfNames takes non-const strings, so the name is a writable array.
  wchar_t member[] = L"accName";
  LPOLESTR names[] = {member};
  DISPID id = DISPID_UNKNOWN;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  // Invoke runs only once the lookup has given an id.
  if (SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) &&
      SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)) &&
      result.vt == VT_BSTR && result.bstrVal)
    name.assign(result.bstrVal, SysStringLen(result.bstrVal));
  VariantClear(&result);
  object->Release();
  return name;
}

}  // namespace moxShellTests
