// The installer as a deployment tool runs it: silent installs (one over a
// running panel), silent uninstalls (one over a running panel), and what
// each leaves behind: files, shortcut, Run value, uninstall entry, the
// user's placement. Runs in a Wine prefix of its own
// (tools/wine-fresh-prefix.sh): it changes the machine.
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "res/Version.h"
#include "support/PanelProcess.h"

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZemiControlPanel";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"ZemiControlPanel";
constexpr DWORD kSetupTimeoutMs = 60000;
constexpr DWORD kPanelStartMs = 20000;

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  ::CoTaskMemFree(path);
  return result;
}

// Where the installer puts things: Program Files and the all-users Start
// menu as a 64-bit program sees them.
struct Installed {
  Installed() = default;
  explicit Installed(std::wstring in) : folder(std::move(in)) {}

  std::wstring folder = KnownFolder(FOLDERID_ProgramFiles) + L"\\Zemi";
  std::wstring panel = folder + L"\\zemicpl.exe";
  std::wstring uninstaller = folder + L"\\uninstall.exe";
  std::wstring shortcut = KnownFolder(FOLDERID_CommonPrograms) + L"\\Zemi Control Panel.lnk";
};

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Registry reads in the 64-bit view, where a 64-bit program's entries
// belong; nullopt when the value is missing or of another type.
std::optional<std::wstring> MachineString(const wchar_t* key, const wchar_t* name) {
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
  DWORD size = 0;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, name, kFlags, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<wchar_t> value(size / sizeof(wchar_t) + 1);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, name, kFlags, nullptr, value.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value.data());
}

std::optional<DWORD> MachineDword(const wchar_t* key, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool MachineKeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | KEY_WOW64_64KEY, &handle) != ERROR_SUCCESS) return false;
  ::RegCloseKey(handle);
  return true;
}

bool UserKeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  ::RegCloseKey(handle);
  return true;
}

// The programs that still run in a job, for the message of a timeout.
std::string JobProcessNames(HANDLE job) {
  constexpr std::size_t kMost = 64;
  std::vector<BYTE> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + kMost * sizeof(ULONG_PTR));
  auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
  list->NumberOfAssignedProcesses = kMost;
  if (::QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, static_cast<DWORD>(buffer.size()), nullptr) ==
      FALSE) {
    return "?";
  }
  const auto* ids =
      reinterpret_cast<const ULONG_PTR*>(buffer.data() + offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList));
  std::string names;
  for (DWORD i = 0; i < list->NumberOfProcessIdsInList && i < kMost; ++i) {
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(ids[i])));
    char name[MAX_PATH] = "?";
    DWORD length = MAX_PATH;
    if (process) ::QueryFullProcessImageNameA(process.get(), 0, name, &length);
    names += std::string(name) + " ";
  }
  return names;
}

// Runs a command line in a job and waits until every process of the job has
// ended: the uninstaller hands its work to a copy of itself and returns at
// once. The first process's exit code; nullopt if it did not start or the
// job still ran after timeoutMs (closing the job then ends what is left).
std::optional<DWORD> RunToTheEnd(std::wstring commandLine, DWORD timeoutMs) {
  const Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return std::nullopt;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                       &startup, &info) == FALSE) {
    return std::nullopt;
  }
  const Handle process(info.hProcess);
  const Handle thread(info.hThread);
  if (::AssignProcessToJobObject(job.get(), process.get()) == FALSE) {
    ::TerminateProcess(process.get(), 255);
    return std::nullopt;
  }
  ::ResumeThread(thread.get());
  const bool ended = WaitUntil(
      [&job] {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        return ::QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                           sizeof(accounting), nullptr) != FALSE &&
               accounting.ActiveProcesses == 0;
      },
      timeoutMs);
  if (!ended) {
    ADD_FAILURE() << "still running after " << timeoutMs << " ms: " << JobProcessNames(job.get());
    return std::nullopt;
  }
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code) == FALSE) return std::nullopt;
  return code;
}

std::optional<DWORD> RunSetup(const std::wstring& options) {
  return RunToTheEnd(L"\"" + BuildTreePath(ZEMI_SETUP_RELATIVE_PATH) + L"\" " + options, kSetupTimeoutMs);
}

// Runs the uninstaller as the system's tools do: its quiet command line.
std::optional<DWORD> RunQuietUninstall(const std::wstring& moreOptions) {
  const std::optional<std::wstring> command = MachineString(kUninstallKey, L"QuietUninstallString");
  if (!command) return std::nullopt;
  return RunToTheEnd(*command + moreOptions, kSetupTimeoutMs);
}

std::wstring ShortcutTarget(const std::wstring& shortcut) {
  std::wstring target;
  const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file)))) {
      wchar_t path[MAX_PATH] = {};
      if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
        target = path;
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(initialised)) ::CoUninitialize();
  return target;
}

// The four numbers of the program's fixed version record.
std::vector<WORD> ProductVersion(const std::wstring& program) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  std::vector<BYTE> data(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size == 0 || ::GetFileVersionInfoW(program.c_str(), 0, size, data.data()) == FALSE ||
      ::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == FALSE ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  return {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
          LOWORD(fixed->dwProductVersionLS)};
}

void ExpectInstalled(const Installed& at, bool startsAtLogOn) {
  EXPECT_TRUE(Exists(at.panel));
  EXPECT_TRUE(Exists(at.uninstaller));
  EXPECT_EQ(::CompareStringOrdinal(ShortcutTarget(at.shortcut).c_str(), -1, at.panel.c_str(), -1, TRUE), CSTR_EQUAL)
      << "shortcut " << ShortcutTarget(at.shortcut);
  EXPECT_EQ(ProductVersion(at.panel),
            (std::vector<WORD>{ZEMI_VERSION_MAJOR, ZEMI_VERSION_MINOR, ZEMI_VERSION_PATCH, ZEMI_VERSION_TWEAK}));
  if (startsAtLogOn) {
    EXPECT_EQ(MachineString(kRunKey, kRunValue), L"\"" + at.panel + L"\" -hide");
  } else {
    EXPECT_EQ(MachineString(kRunKey, kRunValue), std::nullopt);
  }
  const struct {
    const wchar_t* name;
    std::wstring value;
  } entry[] = {
      {L"DisplayName", L"Zemi Control Panel"},
      {L"DisplayVersion", ZEMI_VERSION_WTEXT},
      {L"Publisher", L"Calvex"},
      {L"DisplayIcon", at.panel + L",0"},
      {L"InstallLocation", at.folder},
      {L"UninstallString", L"\"" + at.uninstaller + L"\""},
      {L"QuietUninstallString", L"\"" + at.uninstaller + L"\" /S"},
  };
  for (const auto& value : entry) {
    EXPECT_EQ(MachineString(kUninstallKey, value.name), value.value) << value.name;
  }
  EXPECT_GT(MachineDword(kUninstallKey, L"EstimatedSize").value_or(0), 0u);
}

void ExpectRemoved(const Installed& at) {
  EXPECT_FALSE(Exists(at.folder));
  EXPECT_FALSE(Exists(at.shortcut));
  EXPECT_EQ(MachineString(kRunKey, kRunValue), std::nullopt);
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
}

bool SetMachineString(const wchar_t* key, const wchar_t* name, const std::wstring& value) {
  return ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A folder's DACL as the security API reads it back: whether it is
// protected from inheritance, and each ACE as (type, flags, mask, SID).
struct FolderAcl {
  bool read = false;
  bool protectedDacl = false;
  std::vector<std::tuple<int, int, DWORD, std::wstring>> aces;
};

FolderAcl ReadFolderAcl(const std::wstring& folder) {
  FolderAcl result;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return result;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  result.read = dacl != nullptr;
  result.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (::GetAce(dacl, i, &ace) == FALSE) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    std::wstring sid = L"?";
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
      // Allowed and denied ACEs share their layout.
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      LPWSTR text = nullptr;
      if (::ConvertSidToStringSidW(&allowed->SidStart, &text) != FALSE) sid = text;
      ::LocalFree(text);
      result.aces.emplace_back(header->AceType, header->AceFlags, allowed->Mask, sid);
    } else {
      result.aces.emplace_back(header->AceType, header->AceFlags, 0, sid);
    }
  }
  ::LocalFree(descriptor);
  return result;
}

void StartPanel(PanelProcess& panel, const Installed& at) {
  ASSERT_TRUE(panel.Start(at.panel, L"-simulate -hide"));
  ASSERT_TRUE(WaitUntil([] { return FindPanelWindow() != nullptr; }, kPanelStartMs));
}

class Installer : public ::testing::Test {
 protected:
  // Touches the desktop before any job exists: on Wine the first process to
  // do so starts the desktop's own process, which runs on for good and would
  // keep a job from ever ending if an installer started it.
  static void SetUpTestSuite() { ::GetDesktopWindow(); }
};

TEST_F(Installer, InstallsOverARunningPanelAndUninstallsKeepingThePlacement) {
  const Installed at;
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  ExpectInstalled(at, true);

  // The running copy is ended first (it saves its placement as it closes).
  PanelProcess running;
  StartPanel(running, at);
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  EXPECT_TRUE(running.WaitForExit(0).has_value());
  ExpectInstalled(at, true);
  EXPECT_TRUE(StoredPlacement().has_value());

  PanelProcess runningAgain;
  StartPanel(runningAgain, at);
  ASSERT_EQ(RunQuietUninstall(L""), 0u);
  EXPECT_TRUE(runningAgain.WaitForExit(0).has_value());
  ExpectRemoved(at);
  EXPECT_TRUE(StoredPlacement().has_value());
}

TEST_F(Installer, TakesTheLogOnChoiceAndRemovesThePlacementWhenAsked) {
  const Installed at;
  EXPECT_EQ(RunSetup(L"/S /LOGON=yes"), 2u);
  EXPECT_FALSE(Exists(at.panel));

  ASSERT_EQ(RunSetup(L"/S"), 0u);
  ExpectInstalled(at, true);
  // Again without the option: the Run value of the first install goes.
  ASSERT_EQ(RunSetup(L"/S /LOGON=0"), 0u);
  ExpectInstalled(at, false);

  StorePlacement({10, 20, 640, 480});
  ASSERT_EQ(RunQuietUninstall(L" /REMOVESETTINGS"), 0u);
  ExpectRemoved(at);
  EXPECT_FALSE(UserKeyExists(L"Software\\CALVEX"));
}

// Gives everyone full control of a folder, as a parent outside Program
// Files may pass on to a folder made in it.
bool OpenToEveryone(const std::wstring& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                             nullptr) == FALSE) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  const bool set = ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) != FALSE &&
                   ::SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
  ::LocalFree(descriptor);
  return set;
}

// The Run value starts the installed program in every user's session, and
// the next setup runs it elevated: wherever the folder is, and whatever it
// allowed before, only administrators and SYSTEM may change it afterwards,
// and users may still read and run it.
TEST_F(Installer, LocksTheInstallFolderDownWhereverItIs) {
  constexpr DWORD kWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                           FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  constexpr DWORD kReadAndRun = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
  ASSERT_TRUE(::CreateDirectoryW(L"C:\\Tools", nullptr) != FALSE);
  ASSERT_TRUE(::CreateDirectoryW(L"C:\\Tools\\Zemi", nullptr) != FALSE);
  for (const Installed& at : {Installed(L"C:\\Tools\\Zemi"), Installed()}) {
    SCOPED_TRACE(std::string(at.folder.begin(), at.folder.end()));
    if (Exists(at.folder)) {
      ASSERT_TRUE(OpenToEveryone(at.folder));
      ASSERT_NE(std::get<2>(ReadFolderAcl(at.folder).aces.back()) & FILE_WRITE_DATA, 0u) << "open before";
    }
    ASSERT_EQ(RunSetup(L"/S /D=" + at.folder), 0u);
    ExpectInstalled(at, true);
    const FolderAcl acl = ReadFolderAcl(at.folder);
    ASSERT_TRUE(acl.read);
    bool usersRun = false;
    for (const auto& [type, flags, mask, sid] : acl.aces) {
      const bool users = sid == L"S-1-1-0" || sid == L"S-1-5-32-545" || sid == L"S-1-5-11" || sid == L"S-1-5-4";
      if (type != ACCESS_ALLOWED_ACE_TYPE || !users) continue;
      EXPECT_EQ(mask & kWrite, 0u) << std::string(sid.begin(), sid.end()) << " may change the folder";
      usersRun = usersRun || (mask & kReadAndRun) == kReadAndRun;
    }
    EXPECT_TRUE(usersRun) << "users may read and run it";
    ASSERT_EQ(RunQuietUninstall(L""), 0u);
    ExpectRemoved(at);
  }
}

// An upgrade keeps the earlier start-at-log-on choice unless the command
// line says otherwise.
TEST_F(Installer, AnUpgradeKeepsTheLogOnChoice) {
  const Installed at;
  ASSERT_EQ(RunSetup(L"/S /LOGON=0"), 0u);
  ExpectInstalled(at, false);
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  ExpectInstalled(at, false);
  ASSERT_EQ(RunSetup(L"/S /LOGON=1"), 0u);
  ExpectInstalled(at, true);
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  ExpectInstalled(at, true);
}

// An older setup leaves a newer install alone, and says so in its exit
// code, unless /DOWNGRADE asks for it.
TEST_F(Installer, RefusesADowngradeUnlessAsked) {
  const Installed at;
  ASSERT_EQ(RunSetup(L"/S /LOGON=0"), 0u);
  ASSERT_TRUE(SetMachineString(kUninstallKey, L"DisplayVersion", L"99.0.0"));
  ASSERT_TRUE(::DeleteFileW(at.uninstaller.c_str()));
  EXPECT_EQ(RunSetup(L"/S"), 3u);
  EXPECT_EQ(MachineString(kUninstallKey, L"DisplayVersion"), L"99.0.0");
  EXPECT_FALSE(Exists(at.uninstaller)) << "nothing written";
  // The same version, or an older one installed, is no downgrade.
  ASSERT_TRUE(SetMachineString(kUninstallKey, L"DisplayVersion", ZEMI_VERSION_WTEXT));
  EXPECT_EQ(RunSetup(L"/S /LOGON=0"), 0u);
  ASSERT_TRUE(SetMachineString(kUninstallKey, L"DisplayVersion", L"99.0.0"));
  EXPECT_EQ(RunSetup(L"/S /DOWNGRADE"), 0u);
  ExpectInstalled(at, false);
}

// The panel an upgrade ended runs again afterwards, started by the
// desktop's shell as the signed-in user; one that did not run stays so.
TEST_F(Installer, AnUpgradeStartsAgainThePanelThatRan) {
  const Installed at;
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  EXPECT_EQ(FindPanelWindow(), nullptr) << "none ran, none started";

  PanelProcess running;
  StartPanel(running, at);
  ASSERT_EQ(RunSetup(L"/S"), 0u);
  EXPECT_TRUE(running.WaitForExit(0).has_value());
  EXPECT_TRUE(WaitUntil([] { return FindPanelWindow() != nullptr; }, kPanelStartMs)) << "started again";
  EXPECT_EQ(::IsWindowVisible(FindPanelWindow()), FALSE) << "hidden in the tray, as at log-on";
  ASSERT_EQ(RunQuietUninstall(L""), 0u);
  EXPECT_EQ(FindPanelWindow(), nullptr);
  ExpectRemoved(at);
}

}  // namespace
