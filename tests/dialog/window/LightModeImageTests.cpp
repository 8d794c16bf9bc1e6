// The light dialog pixel for pixel: the Compress dialog over the program's own formats, drawn as a
// user sees it, against reference images kept in golden/. A change that moves, recolours or
// re-letters anything in light mode fails here, with the image it drew and a map of the changed
// pixels left beside the test program.
//
// The images are one per resolution and look (themed or classic controls): the test runs in every
// prefix the window suites run in, the caller's at 96 DPI with wine's theme and the 144-DPI one with
// the classic look, and picks the image of what its process sees. To draw them again after a change
// meant to show (from the build tree, both runs, so both images):
//
//   MOX_GOLDEN_UPDATE=1 ctest --preset win64 -R '^dialog_window_tests(_144dpi)?$'
//
// which writes golden/*.bmp in the source tree; look at them before committing them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "RidavEROZiviziForm.h"
#include "ShellTestSupport.h"
#include "moxFormats.h"
#include "moxShellFixedTexts.h"
#include "moxShellThemes.h"
#include "moxSystem.h"

namespace {

using moxShellTests::TCapture;

// The machine facts the dialog shows (the threads row and the memory lines): fixed, so that the
// image is the same on every machine.
constexpr UINT32 kProcessors = 4;
constexpr UINT64 kPhysicalMemory = 16ull << 30;

// A 24-bit BMP as TCapture::SaveBmp writes it (top-down or bottom-up rows); nothing when the file
// is missing or of another kind.
std::optional<TCapture> ReadBmp(const std::wstring &Path) {
  std::ifstream in(std::filesystem::path(Path), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  if (bytes.size() < sizeof file + sizeof info) return std::nullopt;
  std::memcpy(&file, bytes.data(), sizeof file);
  std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
  if (file.bfType != 0x4D42 || info.biBitCount != 24 || info.biCompression != BI_RGB || info.biWidth <= 0 ||
      info.biHeight == 0)
    return std::nullopt;
  TCapture image;
  image.Width = info.biWidth;
  image.Height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  const size_t rowBytes = (static_cast<size_t>(image.Width) * 3 + 3) & ~size_t{3};
  if (file.bfOffBits > bytes.size() || bytes.size() - file.bfOffBits < rowBytes * image.Height) return std::nullopt;
  image.Bgr.resize(rowBytes * image.Height);
  for (int y = 0; y < image.Height; ++y) {
    const int stored = info.biHeight < 0 ? y : image.Height - 1 - y;
    std::memcpy(&image.Bgr[rowBytes * y], bytes.data() + file.bfOffBits + rowBytes * stored, rowBytes);
  }
  return image;
}

struct TDifference {
  int Pixels = 0;
  RECT Bounds{};  // of the pixels that differ
};

TDifference Compare(const TCapture &Actual, const TCapture &Expected) {
  TDifference result;
  for (int y = 0; y < Actual.Height; ++y)
    for (int x = 0; x < Actual.Width; ++x) {
      if (Actual.Pixel(x, y) == Expected.Pixel(x, y)) continue;
      if (result.Pixels++ == 0) result.Bounds = {x, y, x + 1, y + 1};
      result.Bounds = {std::min<LONG>(result.Bounds.left, x), result.Bounds.top, std::max<LONG>(result.Bounds.right, x + 1), y + 1};
    }
  return result;
}

// The expected image faded, with every pixel that differs in red: where to look.
TCapture DifferenceMap(const TCapture &Actual, const TCapture &Expected) {
  TCapture map = Expected;
  for (int y = 0; y < map.Height; ++y)
    for (int x = 0; x < map.Width; ++x) {
      std::uint8_t *p = &map.Bgr[static_cast<size_t>(y) * ((map.Width * 3 + 3) & ~3) + static_cast<size_t>(x) * 3];
      const bool differs = Actual.Pixel(x, y) != Expected.Pixel(x, y);
      for (int c = 0; c < 3; ++c) p[c] = differs ? (c == 2 ? 255 : 0) : static_cast<std::uint8_t>(191 + p[c] / 4);
    }
  return map;
}

// The face of the font WINDOW draws its text in, as the system resolved it.
std::wstring DrawnFace(HWND Window) {
  HDC dc = GetDC(Window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Window, WM_GETFONT, 0, 0)));
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(Window, dc);
  return face;
}

class LightModeImage : public ::testing::Test {
protected:
  void SetUp() override {
    SetTextLanguage(0x0409);  // English, whatever the prefix's language
    SetProcessorCountOverride(kProcessors);
    SetPhysicalMemoryOverride(kPhysicalMemory);
    Application().Initialize();
  }
  void TearDown() override {
    Form.reset();
    Application().ProcessMessages();
    SetPhysicalMemoryOverride(0);
    SetProcessorCountOverride(0);
    SetTextLanguage(0);
  }
  TFixtureFolder Folder;  // no modules: the program's own formats only
  TmoxFormPtr<TDovorEdiForm> Form;
};

// The client area only: the frame is wine's drawing, not ours, and differs between its versions.
TEST_F(LightModeImage, TheDialogLooksAsInItsReferenceImage) {
  TmoxRef<TmoxFormats> root = CreateFormats(Folder.Path());
  Form = MakeForm<TDovorEdiForm>(nullptr, TmoxParameterSetPtr(root->Interface()));
  Form->Show();
  Application().ProcessMessages();
  // Drawn in another font every pixel would differ: the premise first.
  ASSERT_EQ(DrawnFace(Form->GetOutLabel()->GetHandle()), L"Tahoma")
      << "the dialog is not drawn in Tahoma: wine's fonts are missing (scripts/deps installs fonts-wine, "
         "scripts/wine-prefix links them into the prefix)";
  // The focused edit's caret blinks: hidden, so that the capture does not depend on the moment.
  HideCaret(nullptr);
  const TCapture actual = moxShellTests::CaptureWindow(Form->GetHandle(), false);
  ASSERT_GT(actual.Width, 0);

  const std::wstring name = L"compress-dialog-" + std::to_wstring(Form->ShellUI().DpiX) + L"dpi-" +
                            (moxIsThemeActive() ? L"themed" : L"classic");
  const std::wstring reference = std::wstring(MOX_GOLDEN_DIR) + L"\\" + name + L".bmp";
  if (const char *update = std::getenv("MOX_GOLDEN_UPDATE"); update && *update == '1') {
    ASSERT_TRUE(actual.SaveBmp(reference)) << "cannot write " << testing::PrintToString(reference);
    GTEST_SKIP() << "wrote the reference image " << testing::PrintToString(reference);
  }
  const std::optional<TCapture> expected = ReadBmp(reference);
  ASSERT_TRUE(expected) << "no reference image " << testing::PrintToString(reference)
                        << " for what this process sees (draw it with MOX_GOLDEN_UPDATE=1, see the top of this file)";

  // Wine draws the same pixels run after run: the images must match exactly.
  const std::wstring saved = moxShellTests::ProgramFolder() + L"\\" + name;
  const bool sameSize = actual.Width == expected->Width && actual.Height == expected->Height;
  const TDifference difference = sameSize ? Compare(actual, *expected) : TDifference{};
  if (sameSize && difference.Pixels == 0) {
    // What an earlier failing run left would mislead: gone once the images agree.
    DeleteFileW((saved + L"-actual.bmp").c_str());
    DeleteFileW((saved + L"-diff.bmp").c_str());
    return;
  }
  actual.SaveBmp(saved + L"-actual.bmp");
  if (sameSize) DifferenceMap(actual, *expected).SaveBmp(saved + L"-diff.bmp");
  ASSERT_TRUE(sameSize) << "the client area is " << actual.Width << " x " << actual.Height << ", the reference "
                        << expected->Width << " x " << expected->Height << "; drawn: " << testing::PrintToString(saved + L"-actual.bmp");
  ADD_FAILURE() << difference.Pixels << " pixels differ from " << testing::PrintToString(reference) << ", inside ("
                << difference.Bounds.left << ", " << difference.Bounds.top << ") - (" << difference.Bounds.right << ", "
                << difference.Bounds.bottom << "); drawn: " << testing::PrintToString(saved + L"-actual.bmp")
                << ", changed pixels in red: " << testing::PrintToString(saved + L"-diff.bmp");
}

}  // namespace
