// The Compress dialog under a Russian user-interface language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DialogWindowTestSupport.h"
#include "FixtureFolder.h"
#include "moxFormats.h"

// The size CONTROL's caption takes in its font, '&' marks as it draws them.
SIZE ShownTextSize(TmoxWinControl &Control) {
  HWND window = Control.GetHandle();
  HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT r{};
  const std::wstring text = Control.GetCaption();
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {r.right, r.bottom};
}

namespace {

using namespace moxDialogTests;

// The dialog under a Russian user-interface language (chosen through the text language, as the
// program would take it from the system): every fixed caption in Russian, module and method names
// as they are, access keys unique, and every text as wide as it shows.
class RussianDialogTest : public DialogWindowTest {
protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    SetTextLanguage(0x0419);
    Folder.AddFixture(L"fx7zip");
    Root = CreateFormats(Folder.Path());
    Open(TmoxParameterSetPtr(Root->Interface()));
  }
  void TearDown() override {
    DialogWindowTest::TearDown();
    Root.reset();
  }
  // The captions of the group boxes, then the shown caption of the label of every enabled control
  // (check boxes: their own): at its default level, what the chosen format has.
  std::vector<std::wstring> Captions() {
    std::vector<std::wstring> captions;
    for (int i = 0; i < Form->GroupBoxCount(); ++i) captions.push_back(L"[" + Form->GetGroupBox(i)->GetCaption() + L"]");
    for (int i = 0; i < Form->ParamControlCount(); ++i) {
      TmoxWinControl *control = Form->GetParamControl(i);
      if (!control->GetEnabled()) continue;
      captions.push_back(dynamic_cast<Tmox7zParamCheckBox *>(control) ? MnemonicFreeText(control->GetCaption())
                                                                      : Form->GetParamLabel(i)->GetShownText());
    }
    return captions;
  }
  std::vector<std::wstring> Entries(const std::wstring &Caption) {
    auto *combo = static_cast<TmoxComboBox *>(Control(Caption));
    std::vector<std::wstring> entries;
    for (int i = 0; combo && i < combo->GetItemCount(); ++i) entries.push_back(combo->GetItem(i));
    return entries;
  }
  void PickFormat(const std::wstring &Name) {
    auto *format = static_cast<TmoxComboBox *>(Control(L"Формат"));
    for (int i = 0; i < format->GetItemCount(); ++i)
      if (format->GetItem(i) == Name) return Pick(format, i);
    ADD_FAILURE() << "no format " << testing::PrintToString(Name);
  }
  // Every access key of the dialog once; every caption as wide as its text, inside its group box,
  // clear of the control beside it, and every group box inside the window.
  void ExpectKeysUniqueAndNothingClipped() {
    std::vector<std::wstring> captions{Form->GetOutLabel()->GetCaption(), Form->GetResetButton()->GetCaption()};
    for (int i = 0; i < Form->ParamControlCount(); ++i) {
      TmoxWinControl *control = Form->GetParamControl(i);
      const bool checkBox = dynamic_cast<Tmox7zParamCheckBox *>(control) != nullptr;
      captions.push_back(checkBox ? control->GetCaption() : Form->GetParamLabel(i)->GetCaption());
      TmoxWinControl &caption = checkBox ? *control : *Form->GetParamLabel(i);
      const SIZE text = ShownTextSize(caption);
      EXPECT_GE(caption.GetWidth(), text.cx) << testing::PrintToString(caption.GetCaption());
      EXPECT_LE(caption.GetLeft() + caption.GetWidth(), caption.GetParent()->GetClientWidth());
      if (!checkBox) {
        EXPECT_LE(caption.GetLeft() + caption.GetWidth(), control->GetLeft());
      }
      EXPECT_LE(control->GetLeft() + control->GetWidth(), control->GetParent()->GetClientWidth());
    }
    std::set<wchar_t> keys;
    for (const std::wstring &caption : captions) {
      const auto key = MnemonicAccessKey(caption);
      ASSERT_TRUE(key) << testing::PrintToString(caption) << " has no access key";
      EXPECT_TRUE(keys.insert(FoldAccessKey(*key)).second) << testing::PrintToString(caption) << " repeats a key";
    }
    for (int i = 0; i < Form->GroupBoxCount(); ++i) {
      const TmoxWinControl &box = *Form->GetGroupBox(i);
      EXPECT_LE(box.GetLeft() + box.GetWidth(), Form->GetClientWidth()) << i;
      EXPECT_LE(box.GetTop() + box.GetHeight(), Form->GetClientHeight()) << i;
    }
  }
  TFixtureFolder Folder;
  TmoxRef<TmoxFormats> Root;
};

TEST_F(RussianDialogTest, FixedCaptionsOf7zXzAndZipAreRussian) {
  EXPECT_EQ(Form->GetCaption(), L"Диалог сжатия");
  EXPECT_EQ(Form->GetOutLabel()->GetShownText(), L"Выходные параметры");
  EXPECT_EQ(MnemonicFreeText(Form->GetResetButton()->GetCaption()), L"Сброс");
  EXPECT_EQ(Form->GetMemoryLabel(0)->GetCaption(), L"Память для сжатия:");
  EXPECT_EQ(Form->GetMemoryLabel(1)->GetCaption(), L"Память для распаковки:");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Метод сжатия:",
                                                   L"Уровень сжатия:", L"Размер словаря:", L"Размер слова:",
                                                   L"Размер блока:", L"Число потоков:", L"Сортировать файлы",
                                                   L"Шифровать архив"}));
  EXPECT_EQ(Entries(L"Уровень сжатия"), (std::vector<std::wstring>{L"Без сжатия", L"Скоростной", L"Быстрый",
                                                                  L"Нормальный", L"Максимальный", L"Ультра"}));
  EXPECT_EQ(Entries(L"Метод сжатия"), (std::vector<std::wstring>{L"LZMA2", L"LZMA", L"PPMd", L"BZip2"}));
  const std::vector<std::wstring> solid = Entries(L"Размер блока");
  EXPECT_EQ(solid.front(), L"Не непрерывный");
  EXPECT_EQ(solid.back(), L"Непрерывный");
  ExpectKeysUniqueAndNothingClipped();

  PickFormat(L"xz");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Уровень сжатия:", L"Размер словаря:",
                                                   L"Размер слова:", L"Число потоков:"}));
  ExpectKeysUniqueAndNothingClipped();

  PickFormat(L"zip");
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"[Сжатие]", L"[Шифрование]", L"Формат:", L"Метод сжатия:",
                                                   L"Уровень сжатия:", L"Размер слова:", L"Число проходов:",
                                                   L"Число потоков:", L"Шифровать архив"}));
  EXPECT_EQ(Entries(L"Метод сжатия").front(), L"Deflate");
  ExpectKeysUniqueAndNothingClipped();
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
