// System strings laid out as 7-Zip-compatible modules for Linux lay them out.
#include "moxTypes.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

namespace {

// The byte length lies in front of the characters, and a BSTR points just past it.
constexpr std::size_t kPrefix = sizeof(UINT);

// One block: byte length, the bytes, then one zero character.
BSTR AllocateBytes(const void *bytes, UINT byteLength) noexcept {
  if (byteLength > std::numeric_limits<UINT>::max() - kPrefix - sizeof(OLECHAR)) return nullptr;
  // Three characters of four bytes take 4 + 12 + 4 = 20 bytes, and the returned pointer is 4 bytes
  // into the block.
  auto *block = static_cast<unsigned char *>(std::malloc(kPrefix + byteLength + sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memcpy(block, &byteLength, kPrefix);
  if (bytes)
    std::memcpy(block + kPrefix, bytes, byteLength);
  else
    std::memset(block + kPrefix, 0, byteLength);
  std::memset(block + kPrefix + byteLength, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(block + kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR *text, UINT length) noexcept {
  // Refuses lengths whose byte count does not fit a UINT: 0x40000000 characters of four bytes
  // would be cut to 0 by the cast below.
  if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) return nullptr;
  return AllocateBytes(text, static_cast<UINT>(length * sizeof(OLECHAR)));
}

BSTR SysAllocString(const OLECHAR *text) noexcept {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR SysAllocStringByteLen(const char *bytes, UINT byteLength) noexcept {
  return AllocateBytes(bytes, byteLength);
}

void SysFreeString(BSTR text) noexcept {
  // free needs the address malloc gave, which is the start of the length and not of the
  // characters.
  if (text) std::free(reinterpret_cast<unsigned char *>(text) - kPrefix);
}

UINT SysStringByteLen(BSTR text) noexcept {
  if (!text) return 0;
  UINT length;
  std::memcpy(&length, reinterpret_cast<unsigned char *>(text) - kPrefix, kPrefix);
  return length;
}

// Rounds down: 10 bytes hold 2 whole characters of four bytes.
UINT SysStringLen(BSTR text) noexcept { return SysStringByteLen(text) / sizeof(OLECHAR); }
