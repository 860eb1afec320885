// program_resources_test.cpp — reads the resources back from the built
// programs as Windows reads them: the manifest the loader applies (long
// paths, DPI awareness, common controls 6, the supported systems), the
// version information Explorer shows, and the icons of plotgen and plotprops.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The resource types as wide names (windows.h gives the narrow ones here).
const LPCWSTR kManifestType = MAKEINTRESOURCEW(24);   // RT_MANIFEST
// A group resource only lists sizes and ids; the pixels of each size lie in a resource of this
// type under the id its group entry gives.
const LPCWSTR kIconType = MAKEINTRESOURCEW(3);        // RT_ICON
const LPCWSTR kIconGroupType = MAKEINTRESOURCEW(14);  // RT_GROUP_ICON

// The name is more than a label: the tests expect it as the end of the manifest's identity, as
// InternalName and, with .exe added, as OriginalFilename, so it must change together with the
// program's resources.
struct Program {
  const char* name;
  const char* exe;
  bool has_icon;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failed parameter
// instead of the bytes of the struct.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// False in the last column is checked too: such a program must hold no icon group 1.
const Program kPrograms[] = {
    {"plotgen", PLOTGEN_EXE, true},       {"plotprops", PLOTPROPS_EXE, true},
    {"plotconv", PLOTCONV_EXE, false},    {"plotsvg", PLOTSVG_EXE, false},
    {"prefixcat", PREFIXCAT_EXE, false},  {"spawnstub", SPAWNSTUB_EXE, false},
};

std::wstring widen(const std::string& utf8) {
  // UTF-16 never needs more units than UTF-8 has bytes, so the input's size is room enough; the
  // count returned then trims it. "Prä" is 4 bytes and ends as 3 units. Empty or failing input
  // gives 0 and so an empty string.
  std::wstring out(utf8.size(), L'\0');
  out.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0],
                                 static_cast<int>(out.size())));
  return out;
}

std::string narrow(const std::wstring& text) {
  // One UTF-16 unit becomes at most 3 bytes of UTF-8 (a surrogate pair becomes 4 for its two
  // units), so three times the length always suffices before the result is trimmed.
  std::string out(text.size() * 3, '\0');
  out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                 static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}

// The program loaded as a file of resources only: nothing of it runs.
struct ResourceFile {
  explicit ResourceFile(const char* exe)
      : module(LoadLibraryExW(widen(exe).c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceFile() {
    if (module != nullptr) FreeLibrary(module);
  }
  // A copy would free the same module a second time.
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  // The bytes of resource 1 of the type, empty when there is none.
  std::string resource(LPCWSTR type) const {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    // Resource data has no terminating zero, so the length must come from SizeofResource. The copy
    // stays valid after the module is freed.
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
  }

  // Null when loading failed. FindResourceW takes a null module as the running program, here the
  // test itself, so each test asserts on this before it asks for a resource.
  HMODULE module;
};

class ProgramResources : public testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });

// The manifest is searched as plain text, so a different attribute order or spacing fails here
// even where the XML means the same.
TEST_P(ProgramResources, ManifestAsksForLongPathsPerMonitorDpiCommonControlsAndNamesTheSystems) {
  ResourceFile file(GetParam().exe);
  ASSERT_NE(file.module, nullptr) << GetParam().exe;
  const std::string manifest = file.resource(kManifestType);
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << GetParam().exe;
  const char* const kWanted[] = {
      "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>",
      "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
      "PerMonitor</dpiAwareness>",
      "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "publicKeyToken=\"6595b64144ccf1df\"",
      "<requestedExecutionLevel level=\"asInvoker\"",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      "name=\"Q5.Plotsystem.",
  };
  for (const char* wanted : kWanted) EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  // The closing quote makes the name match to its end: a longer name that merely begins with the
  // program's would not pass.
  EXPECT_NE(manifest.find(std::string("Q5.Plotsystem.") + GetParam().name + "\""), std::string::npos);
}

// The program's manifest as the loader makes it an activation context: a
// manifest it cannot take keeps the program from starting on Windows.
struct ActivationContext {
  explicit ActivationContext(const char* exe) : source(widen(exe)) {
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    // Without this flag CreateActCtxW ignores lpResourceName.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = source.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    handle = CreateActCtxW(&request);
  }
  ~ActivationContext() {
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not with null.
    if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
  }
  ActivationContext(const ActivationContext&) = delete;
  ActivationContext& operator=(const ActivationContext&) = delete;

  // A setting of the manifest's windowsSettings in the namespace of its year.
  std::string setting(const wchar_t* name, const wchar_t* space) const {
    wchar_t value[256] = {};
    SIZE_T length = 0;
    if (!QueryActCtxSettingsW(0, handle, space, name, value, 256, &length)) return "<none>";
    return narrow(value);
  }

  std::wstring source;
  HANDLE handle;
};

// A setting is found only under the namespace that it was declared in: dpiAware is asked for in
// this one, dpiAwareness and longPathAware in the next.
const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

TEST_P(ProgramResources, LoaderTakesTheManifestAndGivesCommonControls6) {
  ActivationContext context(GetParam().exe);
  ASSERT_NE(context.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  EXPECT_EQ(context.setting(L"dpiAware", kSettings2005), "true/pm");
  EXPECT_EQ(context.setting(L"dpiAwareness", kSettings2016), "PerMonitorV2, PerMonitor");
  EXPECT_EQ(context.setting(L"longPathAware", kSettings2016), "true");

  ULONG_PTR cookie = 0;
  // The context applies to this thread until it is deactivated. The bare DLL name below is
  // resolved through it, so the library has to be loaded in between.
  ASSERT_TRUE(ActivateActCtx(context.handle, &cookie));
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  wchar_t loaded[MAX_PATH] = {};
  // A null module would give the path of the test program itself, hence the check.
  if (controls != nullptr) GetModuleFileNameW(controls, loaded, MAX_PATH);
  // Deactivated before the assertion, because a failed ASSERT leaves the function and the context
  // would stay active on the thread.
  DeactivateActCtx(0, cookie);
  ASSERT_NE(controls, nullptr);
  std::string from = narrow(loaded);
  // The case of the loaded path is not fixed, so it is compared in lower case. tolower is
  // undefined for negative values, which bytes above 127 would be as signed char.
  for (char& c : from) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The version 6 assembly lies in a side-by-side folder of its own.
  EXPECT_NE(from.find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos) << from;
  FreeLibrary(controls);
}

// One string of the version information's German Unicode table.
std::string version_string(const std::vector<char>& info, const char* key) {
  void* value = nullptr;
  UINT length = 0;
  // The table's name is language and code page in hexadecimal: 0407 is German, 04B0 is 1200,
  // UTF-16.
  const std::wstring path = L"\\StringFileInfo\\040704B0\\" + widen(key);
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return "<none>";
  return narrow(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST_P(ProgramResources, VersionInformationCarriesTheProjectVersionAndNamesTheProgram) {
  const std::wstring exe = widen(GetParam().exe);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information in " << GetParam().exe;
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The pointer received points into info, so the buffer must outlive its use.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(Q5_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  // MAKELONG takes the low word first. Version 1.2.3 is expected as 0x00010002 here and as
  // 0x00030000 in the lower half, where the patch is the high word and the fourth part is 0.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const std::string name = GetParam().name;
  EXPECT_EQ(version_string(info, "FileVersion"), std::string(Q5_VERSION) + ".0");
  EXPECT_EQ(version_string(info, "ProductVersion"), Q5_VERSION);
  EXPECT_EQ(version_string(info, "OriginalFilename"), name + ".exe");
  EXPECT_EQ(version_string(info, "InternalName"), name);
  EXPECT_EQ(version_string(info, "ProductName"), "Q5-Plotsystem");
  for (const char* key : {"CompanyName", "FileDescription", "LegalCopyright"}) {
    const std::string value = version_string(info, key);
    EXPECT_TRUE(value != "<none>" && !value.empty()) << key;
  }
}

// The umlauts of a German description arrive as the characters they are,
// not as the bytes of some code page.
TEST(ProgramResourcesText, DescriptionIsReadAsUnicode) {
  const std::wstring exe = widen(PREFIXCAT_EXE);
  DWORD ignored = 0;
  std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  // The literal is split because the f of "fix" is a hexadecimal digit and would be read as part
  // of the escape before it.
  EXPECT_NE(version_string(info, "FileDescription").find("Pr\xC3\xA4" "fix"), std::string::npos);
}

// An icon group entry as it lies in the resource (GRPICONDIRENTRY).
#pragma pack(push, 2)
struct IconEntry {
  // Packed to 2 bytes an entry takes 14 bytes; with the usual alignment it would be padded to 16,
  // and both the size check and the offsets of all entries after the first would be wrong.
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_P(ProgramResources, IconGroupHoldsTheSizesWindowsAsksForAndEachImageLoads) {
  ResourceFile file(GetParam().exe);
  ASSERT_NE(file.module, nullptr);
  const std::string group = file.resource(kIconGroupType);
  if (!GetParam().has_icon) {
    EXPECT_TRUE(group.empty()) << GetParam().name << " has an icon of its own";
    return;
  }
  ASSERT_GE(group.size(), 6u) << "no icon in " << GetParam().exe;
  WORD count = 0;
  // The group starts with three words, the last of them the number of entries, at offset 4. Five
  // entries make 6 + 5 * 14 = 76 bytes.
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(group.size(), 6 + count * sizeof(IconEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(IconEntry), sizeof entry);
    // The width is a single byte, which cannot hold 256; the format writes 0 for it.
    const int size = entry.width == 0 ? 256 : entry.width;
    sizes.push_back(size);
    EXPECT_EQ(entry.bits, 32);
    HRSRC found = FindResourceW(file.module, MAKEINTRESOURCEW(entry.id), kIconType);
    ASSERT_NE(found, nullptr) << size;
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(file.module, found)));
    // TRUE asks for an icon rather than a cursor; with the entry's own size given, the image is
    // not scaled.
    HICON icon = CreateIconFromResourceEx(bits, SizeofResource(file.module, found), TRUE, 0x00030000,
                                          size, size, LR_DEFAULTCOLOR);
    EXPECT_NE(icon, nullptr) << "the " << size << " pixel image does not load";
    if (icon != nullptr) DestroyIcon(icon);
  }
  // The order counts as well: the entries must stand in ascending size, with none missing, added
  // or repeated.
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

}  // namespace
