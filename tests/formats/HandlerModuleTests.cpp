// Handler modules: which files of a folder become modules, and what the three wrapped exports read
// as for modules that answer oddly, fail or lack them.
#include <gtest/gtest.h>

#include "FixtureFolder.h"
#include "FixtureKit.h"
#include "mox7zDll.h"
#include "moxText.h"

namespace {

// Each test puts fixture modules into a folder of its own, opens the folder as a Tmox7zDlls list
// and checks what the Tmox7zDll wrappers return for format counts, properties and object creation.
// Files are added before the list is built from the folder path. Where a call may or may not write
// its result, the test presets the variable, so an untouched value can be told from a cleared one.
constexpr GUID CLSID_FxArc = fx::HandlerClassID(0xF1);

// A pointer value no call may leave behind.
ICompressParameterSet *const kUntouched = reinterpret_cast<ICompressParameterSet *>(0x10);

}  // namespace

TEST(HandlerModules, OnlyLoadableLibrariesOfTheFolderBecomeModules) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  // Three entries that must not count: text under the module suffix, a subfolder carrying that
  // suffix, and a file with another extension. Only fxhandler is left, hence the count of 1.
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");
  folder.AddSubfolder(L"folder" + ModuleSuffix());
  folder.AddFile(L"other.txt", "");
  Tmox7zDlls modules(folder.Path());
  ASSERT_EQ(modules.Count(), 1);
  EXPECT_EQ(modules.GetDll(0)->FileName(), folder.ModulePath(L"fxhandler"));
  EXPECT_THROW(modules.GetDll(1), std::out_of_range);

  // A path that was never created gives an empty list, not an exception.
  EXPECT_EQ(Tmox7zDlls(folder.Path() + L"missing").Count(), 0);
}

TEST(HandlerModules, AFileThatDoesNotLoadRaisesAndStaysOutOfTheList) {
  TFixtureFolder folder;
  folder.AddFile(L"notalib" + ModuleSuffix(), "this is no library");
  Tmox7zDlls modules(folder.Path());
  ASSERT_EQ(modules.Count(), 0);
  try {
    // The wrapper receives the list as its owner argument, so a constructor that throws could
    // leave an entry behind; the count after the catch rules that out.
    Tmox7zDll dll(&modules, folder.ModulePath(L"notalib"));
    FAIL() << "a text file loaded";
  } catch (const EOSError &e) {
    EXPECT_NE(e.ErrorCode, 0u);
  }
  EXPECT_EQ(modules.Count(), 0);
}

TEST(HandlerModules, ReadsTheFormatsOfAHandler) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxhandler");
  TFixtureProbe probe(folder.ModulePath(L"fxhandler"));
  Tmox7zDlls modules(folder.Path());
  Tmox7zDll &dll = *modules.GetDll(0);
  ASSERT_EQ(dll.FormatCount(), 2u);
  EXPECT_EQ(dll.GetFormatString(0, kHandlerPropName), L"FxArc");
  EXPECT_EQ(dll.GetFormatGUID(0, kHandlerPropClassID), CLSID_FxArc);
  EXPECT_TRUE(dll.GetFormatBool(0, kHandlerPropUpdate));
  EXPECT_FALSE(dll.GetFormatBool(1, kHandlerPropUpdate));

  TmoxParameterSetPtr set;
  dll.CreateFormatParameterSet(CLSID_FxArc, set.Put());
  ASSERT_TRUE(set);
  EXPECT_EQ(set.GetCount(), 2u);
  // The set holds the only reference, so one object is live; assigning an empty pointer must bring
  // the count to 0. A reference leaked by CreateFormatParameterSet would keep it at 1.
  EXPECT_EQ(probe.Live(), 1);
  set = TmoxParameterSetPtr();
  EXPECT_EQ(probe.Live(), 0);
  // Another class: no object, whatever the module answers.
  ICompressParameterSet *none = kUntouched;
  // Starting from kUntouched, a null afterwards proves that the call wrote the pointer.
  dll.CreateFormatParameterSet(GUID{}, &none);
  EXPECT_EQ(none, nullptr);
}

TEST(HandlerModules, OddPropertyValuesReadAsEmptyOrRaise) {
  TFixtureFolder folder;
  folder.AddFixture(L"fxodd");
  Tmox7zDlls modules(folder.Path());
  Tmox7zDll &dll = *modules.GetDll(0);
  // A class ID of 15 bytes is the zero GUID, without an error.
  EXPECT_EQ(dll.GetFormatGUID(2, kHandlerPropClassID), GUID{});
  // A value of the wrong type raises, unlike the short class ID above. The try block is needed to
  // look at the error code.
  try {
    dll.GetFormatGUID(1, kHandlerPropClassID);  // a number
    FAIL() << "a number read as a class ID";
  } catch (const EOleSysError &e) {
    EXPECT_EQ(e.ErrorCode, E_INVALIDARG);
  }
  // A property the module leaves empty.
  EXPECT_FALSE(dll.GetFormatBool(0, 99));
  EXPECT_EQ(dll.GetFormatString(0, 99), L"");
}

TEST(HandlerModules, MissingOrFailingExportsReadAsNothing) {
  TFixtureFolder folder;
  for (const wchar_t *name : {L"fxempty", L"fxfailing", L"fxhollow"}) folder.AddFixture(name);
  Tmox7zDlls modules(folder.Path());
  ASSERT_EQ(modules.Count(), 3);
  for (int m = 0; m < modules.Count(); ++m) {
    Tmox7zDll &dll = *modules.GetDll(m);
    SCOPED_TRACE(WideToUtf8(dll.FileName()));
    // fxhollow still reports two formats although its properties read as empty, so a nonzero count
    // does not promise readable properties.
    const bool hollow = dll.FileName() == folder.ModulePath(L"fxhollow");
    EXPECT_EQ(dll.FormatCount(), hollow ? 2u : 0u);
    PROPVARIANT v;
    // Preset to another type, so VT_EMPTY shows that the variant was reset even when no value came
    // back.
    v.vt = VT_UI4;
    dll.GetFormatProperty(0, kHandlerPropName, v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_FALSE(dll.GetFormatBool(0, kHandlerPropUpdate));
    EXPECT_EQ(dll.GetFormatString(0, kHandlerPropName), L"");
    EXPECT_EQ(dll.GetFormatGUID(0, kHandlerPropClassID), GUID{});
  }
  // Without CreateObject the caller's pointer stays as it was.
  for (int m = 0; m < modules.Count(); ++m) {
    // The module is picked by file name, so the test does not depend on the order of the list.
    if (modules.GetDll(m)->FileName() != folder.ModulePath(L"fxempty")) continue;
    ICompressParameterSet *set = kUntouched;
    modules.GetDll(m)->CreateFormatParameterSet(CLSID_FxArc, &set);
    EXPECT_EQ(set, kUntouched);
  }
}

TEST(HandlerModules, NeverAsksAModuleWithAnotherInterfaceLayoutForObjects) {
  if (!ModuleLayoutIsChecked()) GTEST_SKIP() << "every module of this platform shares the interface layout";
  TFixtureFolder folder;
  folder.AddFixture(L"fxoldlayout");
  TFixtureProbe probe(folder.ModulePath(L"fxoldlayout"));
  Tmox7zDlls modules(folder.Path());
  ASSERT_EQ(modules.Count(), 1);
  Tmox7zDll &dll = *modules.GetDll(0);
  // Its plain exports are read as usual.
  EXPECT_EQ(dll.FormatCount(), 1u);
  EXPECT_EQ(dll.GetFormatString(0, kHandlerPropName), L"FxOld");
  ICompressParameterSet *set = kUntouched;
  // The class ID is the module's own, so an unknown class cannot be the reason for the missing
  // object. The call count of 0 then shows that CreateObject was not even entered.
  dll.CreateFormatParameterSet(dll.GetFormatGUID(0, kHandlerPropClassID), &set);
  EXPECT_EQ(set, kUntouched);
  EXPECT_EQ(probe.Calls(fx::kCreateObject), 0);
}
