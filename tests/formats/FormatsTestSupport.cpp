/*
 * Implements a codec registry for the tests behind a hand-written table of C functions, so a test
 * can hand a 7z set any list of codecs it likes. Apart from coder creation, which is refused, a
 * call through the table recovers the registry from the interface pointer and answers from its
 * codec list, by index where one is given. Failures configured on the registry or on a codec come
 * back as error codes.
 */
#include "FormatsTestSupport.h"

#include <cstring>

namespace {

using RegistrySlot = TmoxInterfaceSlot<ICompressCodecsInfo2, TestRegistry>;

template <class Face>
TestRegistry *Self(Face *face) {
  return RegistrySlot::From(face);
}

HRESULT MOX_STDCALL RegQueryInterface(ICompressCodecsInfo *self, const GUID *iid, void **obj) {
  return Self(self)->QueryInterface(*iid, obj);
}
ULONG MOX_STDCALL RegAddRef(ICompressCodecsInfo *self) { return Self(self)->AddRef(); }
ULONG MOX_STDCALL RegRelease(ICompressCodecsInfo *self) { return Self(self)->Release(); }

HRESULT MOX_STDCALL RegGetNumMethods(ICompressCodecsInfo *self, UINT32 *count) {
  TestRegistry *r = Self(self);
  if (r->FailCount) return E_FAIL;
  *count = static_cast<UINT32>(r->Codecs.size());
  return S_OK;
}

HRESULT MOX_STDCALL RegGetProperty(ICompressCodecsInfo *self, UINT32 index, PROPID prop, PROPVARIANT *value) {
  return Self(self)->GetProperty(index, prop, value);
}

HRESULT MOX_STDCALL RegCreateCoder(ICompressCodecsInfo *, UINT32, const GUID *, void **coder) {
  *coder = nullptr;
  return E_NOTIMPL;
}

HRESULT MOX_STDCALL RegCreateParameterSet(ICompressCodecsInfo2 *self, UINT32 index, const GUID *iid, void **obj) {
  return Self(self)->CreateParameterSet(index, *iid, obj);
}

const ICompressCodecsInfo2Vtbl kRegistryTable = {
    {RegQueryInterface, RegAddRef, RegRelease, RegGetNumMethods, RegGetProperty, RegCreateCoder, RegCreateCoder},
    RegCreateParameterSet,
};

}  // namespace

TestRegistry::TestRegistry(std::vector<TestCodec> ACodecs) : Codecs(std::move(ACodecs)), FFace(&kRegistryTable, this) {}

void *TestRegistry::FindInterface(const GUID &iid) noexcept {
  // One pointer answers for all three, since the table of ICompressCodecsInfo2 begins with those
  // of the interfaces it extends.
  if (iid == IID_IMoxUnknown || iid == IID_ICompressCodecsInfo || iid == IID_ICompressCodecsInfo2) return FFace.Get();
  return nullptr;
}

HRESULT TestRegistry::GetProperty(UINT32 AIndex, PROPID AProp, PROPVARIANT *AValue) {
  if (AIndex >= Codecs.size()) return E_INVALIDARG;
  const TestCodec &c = Codecs[AIndex];
  // FailingProperty has all bits set by default and then matches none of the properties handled
  // below.
  if (AProp == c.FailingProperty) return E_FAIL;
  PROPVARIANT v{};
  switch (AProp) {
    case 0: v = PropUI8(c.ID); break;
    case 1: v = PropBstr(SysAllocString(c.Name.c_str())); break;
    case 3:  // class identifiers travel as 16-byte system strings
      // The length is given because a class identifier may contain zero bytes, at which a plain
      // string copy would stop.
      v = PropBstr(SysAllocStringByteLen(reinterpret_cast<const char *>(&c.EncoderClassID), sizeof(GUID)));
      break;
    case 8: v = PropBool(c.HasEncoder); break;
    default: break;
  }
  *AValue = v;
  return S_OK;
}

HRESULT TestRegistry::CreateParameterSet(UINT32 AIndex, const GUID &AIID, void **AObj) {
  ++CreateParameterSetCalls;
  *AObj = nullptr;
  if (AIndex >= Codecs.size()) return E_INVALIDARG;
  if (!Codecs[AIndex].MakeSet) return E_NOTIMPL;
  // The set made here is dropped at the end of the statement; the reference that QueryInterface
  // hands out keeps it alive.
  return Codecs[AIndex].MakeSet()->QueryInterface(AIID, AObj);
}

TestCodec FastCodec(UINT64 AMethodID, const wchar_t *AName) {
  TestCodec c;
  c.ID = AMethodID;
  c.Name = AName;
  c.EncoderClassID = Make7ZipEncoderClassID(AMethodID);
  const Tmox7zObjectClass create = FindFastCodecClass(c.EncoderClassID);
  // Without a built-in class MakeSet stays empty, and the codec behaves as one that offers no set.
  if (create) c.MakeSet = [create] { return create(); };
  return c;
}
