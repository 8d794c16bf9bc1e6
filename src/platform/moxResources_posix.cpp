#include "moxResources.h"

#include <cerrno>
#include <cstdlib>

#include "moxText.h"

bool SystemStringModulesAvailable() noexcept { return false; }

bool ExpandEnvironmentText(const std::wstring &text, std::wstring &expanded) {
  std::wstring out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(L'%', i);
    const std::size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    out.append(text, i, open - i);
    const std::wstring name = text.substr(open + 1, close - open - 1);
    // An empty name, as in "%%", is never looked up and stays as written.
    const char *value = name.empty() ? nullptr : std::getenv(WideToUtf8(name).c_str());
    if (value) {
      out += Utf8ToWide(value);
      i = close + 1;
    } else {
      // Not a variable: the first '%' stays, the second may open a reference.
      out.append(text, open, close - open);
      // With A unset and B=x, "%A%B%" becomes "%Ax": the second '%' opens %B%.
      i = close;
    }
  }
  out.append(text, i, std::wstring::npos);
  expanded = std::move(out);
  return true;
}

void *LoadDataModule(const std::wstring &, std::uint32_t &error) {
  error = ENOSYS;
  return nullptr;
}

void FreeDataModule(void *) noexcept {}

int LoadModuleString(void *, std::uint32_t, wchar_t *, int) noexcept { return 0; }
