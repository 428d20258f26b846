// The application manifests of both programs as the system reads them: the
// activation context that it makes from each program's manifest, and the
// common controls that the loader binds into Kestrine.exe's process.

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrine_version.h"
#include "run_program.h"

namespace {

constexpr const char* kPrograms[] = {"Kestrine", "kestrine-grep"};

constexpr wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// The supportedOS identifier that Windows 10 and Windows 11 share.
constexpr char kWindows10And11[] = "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a";

// The texts here are ASCII: identities, folder names, the programs' names.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}

// An assembly of an activation context: its identity as the system encodes
// it, the name first and then its attributes (Name,type="win32",...), and for
// a side-by-side assembly the name of its folder.
struct Assembly {
  std::wstring identity;
  std::wstring folder;
};

std::wstring IdentityName(const std::wstring& identity) {
  return identity.substr(0, identity.find(L','));
}

// The value of one attribute of an encoded identity, or "" when it has none.
std::wstring IdentityAttribute(const std::wstring& identity, const std::wstring& name) {
  const std::wstring key = L"," + name + L"=\"";
  const size_t found = identity.find(key);
  if (found == std::wstring::npos)
    return L"";
  const size_t start = found + key.size();
  const size_t end = identity.find(L'"', start);
  return end == std::wstring::npos ? L"" : identity.substr(start, end - start);
}

std::string GuidText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// A compatibility element as Windows 10 and Wine hand it out, with the
// maxversiontested field that the COMPATIBILITY_CONTEXT_ELEMENT of these
// headers lacks.
struct CompatibilityElement {
  GUID id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
  ULONGLONG maxVersionTested;
};
constexpr size_t kFirstCompatibilityElement = alignof(CompatibilityElement);

// The activation context that the system makes from a program's manifest,
// its resource 1, as it does when the program starts.
class ManifestContext {
 public:
  explicit ManifestContext(const std::string& program) {
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    context_ = CreateActCtxA(&request);
  }
  ~ManifestContext() {
    if (valid())
      ReleaseActCtx(context_);
  }
  ManifestContext(const ManifestContext&) = delete;
  ManifestContext& operator=(const ManifestContext&) = delete;

  bool valid() const { return context_ != INVALID_HANDLE_VALUE; }

  // A windowsSettings value, or "" when the manifest has none.
  std::wstring Setting(const wchar_t* space, const wchar_t* name) const {
    wchar_t value[64] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, space, name, value, ARRAYSIZE(value), &written))
      return L"";
    return value;
  }

  // The program's own assembly first, then those that it depends on.
  std::vector<Assembly> Assemblies() const {
    const std::vector<ULONGLONG> context = Query(ActivationContextDetailedInformation, nullptr);
    if (context.empty())
      return {};
    const auto* details =
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(context.data());
    std::vector<Assembly> assemblies;
    for (DWORD index = 1; index <= details->ulAssemblyCount; ++index) {
      const std::vector<ULONGLONG> buffer =
          Query(AssemblyDetailedInformationInActivationContext, &index);
      if (buffer.empty())
        return {};
      const auto* assembly =
          reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
      assemblies.push_back({Text(assembly->lpAssemblyEncodedAssemblyIdentity),
                            Text(assembly->lpAssemblyDirectoryName)});
    }
    return assemblies;
  }

  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION RunLevel() const {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    level.RunLevel = ACTCTX_RUN_LEVEL_NUMBERS;  // none: the query failed
    SIZE_T written = 0;
    QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &level, sizeof level,
                 &written);
    return level;
  }

  // The supportedOS identifiers.
  std::vector<std::string> SupportedSystems() const {
    const std::vector<ULONGLONG> buffer =
        Query(CompatibilityInformationInActivationContext, nullptr);
    if (buffer.empty())
      return {};
    const DWORD count = *reinterpret_cast<const DWORD*>(buffer.data());
    if (buffer.size() * sizeof(ULONGLONG) <
        kFirstCompatibilityElement + count * sizeof(CompatibilityElement)) {
      ADD_FAILURE() << "the compatibility elements are not laid out as on Windows 10";
      return {};
    }
    const auto* elements = reinterpret_cast<const CompatibilityElement*>(
        reinterpret_cast<const char*>(buffer.data()) + kFirstCompatibilityElement);
    std::vector<std::string> systems;
    for (DWORD i = 0; i < count; ++i)
      if (elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
        systems.push_back(GuidText(elements[i].id));
    return systems;
  }

 private:
  static std::wstring Text(const wchar_t* text) { return text == nullptr ? L"" : text; }

  // One class of information, in 8-byte units large enough for what the
  // system reports it needs; empty when the query fails.
  std::vector<ULONGLONG> Query(ULONG infoClass, DWORD* index) const {
    SIZE_T needed = 0;
    QueryActCtxW(0, context_, index, infoClass, nullptr, 0, &needed);
    std::vector<ULONGLONG> buffer((needed + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
    if (buffer.empty() || !QueryActCtxW(0, context_, index, infoClass, buffer.data(),
                                        buffer.size() * sizeof(ULONGLONG), &needed))
      return {};
    return buffer;
  }

  HANDLE context_;
};

std::vector<std::string> ProcessModules(DWORD processId) {
  std::vector<std::string> modules;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
  if (snapshot == INVALID_HANDLE_VALUE)
    return modules;
  MODULEENTRY32 module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
    modules.push_back(module.szExePath);
  CloseHandle(snapshot);
  return modules;
}

// The paths of the modules in program's process when it reaches the
// loader's breakpoint: its imports are bound, its own code has not run. The
// test starts it as its debugger and ends it there, so it neither shows a
// window nor touches its settings.
std::vector<std::string> ModulesAtStart(const std::string& program) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = "\"" + program + "\"";
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                      DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &process))
    return {};
  std::vector<std::string> modules;
  bool stopped = false;
  for (bool exited = false; !exited;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, kProgramTimeLimit * 1000)) {
      ADD_FAILURE() << "the program neither stopped nor ended";
      TerminateProcess(process.hProcess, 1);
      break;
    }
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr)
          CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr)
          CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        if (!stopped && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
          stopped = true;
          modules = ProcessModules(process.dwProcessId);
          TerminateProcess(process.hProcess, 0);
        } else {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        exited = true;
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return modules;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

std::string FolderName(const std::string& path) {
  const size_t end = path.find_last_of('\\');
  return end == std::string::npos ? "" : FileName(path.substr(0, end));
}

std::string ModuleNamed(const std::vector<std::string>& modules, const std::string& name) {
  for (const std::string& module : modules)
    if (SameTextIgnoringCase(FileName(module), name))
      return module;
  return "";
}

// The comctl32 that a process without a manifest loads: the system's own.
std::string DefaultComctl32() {
  HMODULE module = LoadLibraryA("comctl32.dll");
  if (module == nullptr)
    return "";
  char path[MAX_PATH] = "";
  GetModuleFileNameA(module, path, sizeof path);
  FreeLibrary(module);
  return path;
}

TEST(Manifest, BothProgramsCarryOneManifestAsResourceOne) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    HMODULE image = LoadLibraryExA(BuiltProgramPath(program).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    std::vector<ULONG_PTR> names;
    EnumResourceNamesA(
        image, RT_MANIFEST,
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
          reinterpret_cast<std::vector<ULONG_PTR>*>(found)->push_back(
              IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    FreeLibrary(image);
    EXPECT_EQ(names, std::vector<ULONG_PTR>{1});

    ManifestContext manifest(BuiltProgramPath(program));
    EXPECT_TRUE(manifest.valid()) << "the system refuses the manifest, error " << GetLastError();
  }
}

TEST(Manifest, BothProgramsNameThemselvesAndTheCommonControls6) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    ManifestContext manifest(BuiltProgramPath(program));
    ASSERT_TRUE(manifest.valid());
    const std::vector<Assembly> assemblies = manifest.Assemblies();
    ASSERT_EQ(assemblies.size(), 2u);

    const std::wstring& own = assemblies[0].identity;
    EXPECT_EQ(IdentityName(own), Widen(program));
    EXPECT_EQ(IdentityAttribute(own, L"type"), L"win32");
    EXPECT_EQ(IdentityAttribute(own, L"version"), Widen(KESTRINE_VERSION ".0"));
    EXPECT_EQ(IdentityAttribute(own, L"processorArchitecture"), L"amd64");

    // The system's common controls 6, found by their key in its side-by-side
    // store.
    const std::wstring& controls = assemblies[1].identity;
    EXPECT_EQ(IdentityName(controls), L"Microsoft.Windows.Common-Controls");
    EXPECT_EQ(IdentityAttribute(controls, L"publicKeyToken"), L"6595b64144ccf1df");
    EXPECT_EQ(IdentityAttribute(controls, L"version").substr(0, 2), L"6.") << controls;
    EXPECT_NE(assemblies[1].folder, L"");
  }
}

TEST(Manifest, BothProgramsAreAwareOfEachMonitorsDpiAndOfLongPaths) {
  struct ExpectedSetting {
    const wchar_t* space;
    const wchar_t* name;
    const wchar_t* value;
  };
  const ExpectedSetting expected[] = {
      {kSettings2005, L"dpiAware", L"true/pm"},
      {kSettings2016, L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
      {kSettings2016, L"longPathAware", L"true"},
      // The visual styles stay on.
      {kSettings2005, L"disableTheming", L""},
  };
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    ManifestContext manifest(BuiltProgramPath(program));
    ASSERT_TRUE(manifest.valid());
    for (const ExpectedSetting& setting : expected)
      EXPECT_EQ(manifest.Setting(setting.space, setting.name), setting.value) << setting.name;
  }
}

TEST(Manifest, BothProgramsRunAsInvokerAndNameWindows10And11) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    ManifestContext manifest(BuiltProgramPath(program));
    ASSERT_TRUE(manifest.valid());
    const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level = manifest.RunLevel();
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
    EXPECT_EQ(manifest.SupportedSystems(), std::vector<std::string>{kWindows10And11});
  }
}

TEST(Manifest, KestrineBindsTheCommonControlsOfItsManifest) {
  const std::string program = BuiltProgramPath("Kestrine");
  ManifestContext manifest(program);
  ASSERT_TRUE(manifest.valid());
  const std::vector<Assembly> assemblies = manifest.Assemblies();
  ASSERT_EQ(assemblies.size(), 2u);
  const std::string controlsFolder = Narrow(assemblies[1].folder);
  ASSERT_NE(controlsFolder, "");

  const std::string comctl32 = ModuleNamed(ModulesAtStart(program), "comctl32.dll");
  ASSERT_NE(comctl32, "") << "Kestrine.exe's process has no comctl32";
  EXPECT_TRUE(SameTextIgnoringCase(FolderName(comctl32), controlsFolder))
      << comctl32 << " is not in " << controlsFolder;

  // This test program has no manifest: the same name gives it the system's
  // older controls from another folder.
  const std::string older = DefaultComctl32();
  ASSERT_NE(older, "");
  EXPECT_FALSE(SameTextIgnoringCase(FolderName(older), controlsFolder)) << older;
}

}  // namespace
