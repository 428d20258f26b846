#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access_log_entries.h"
#include "platform/files.h"
#include "fixture.h"
#include "recording_sink.h"
#include "run_program.h"
#include "scan_helpers.h"
#include "scan/search_run.h"
#include "run/file_scans.h"
#include "run/walk.h"
#include "message_pump.h"

namespace {

// The walks of a test are walks of one run, whose log keeps what each logged.
class WalkWinTest : public ::testing::Test {
 protected:
  // The files one walk scanned, sorted.
  std::vector<std::string> ScannedBy(SearchOptions options, const std::string& path,
                                     std::vector<const char*> types) {
    RecordingSink sink;
    run_.sink = &sink;
    const PreparedScanner scanner(options, {"hit"});
    EXPECT_TRUE(scanner.prepared());
    FileScans files(scanner.search(), run_, 1);
    WalkLocation(options, path.c_str(), static_cast<int>(types.size()), types.data(), files);
    files.Finish();
    run_.sink = nullptr;
    return Sorted(sink.statuses);
  }

  std::vector<std::string> LoggedPaths() const { return Sorted(AccessLogEntries(run_.log)); }

  SearchRun run_;
  TempFolder folder_;
};

// A file of our own in the drive root shows how the root's children are
// formed, without searching the whole drive: no subfolders, one exact type.
TEST_F(WalkWinTest, DriveRootChildrenGetNoDoubledSeparator) {
  const std::string name = "kestrine-walk-" + std::to_string(GetCurrentProcessId()) + ".c";
  const std::string file = "C:\\" + name;
  HANDLE created = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE)
    GTEST_SKIP() << "cannot write to the root of C:";
  CloseHandle(created);
  const std::vector<std::string> fromRoot = ScannedBy(0, "C:\\", {name.c_str()});
  const std::vector<std::string> fromDrive = ScannedBy(0, "C:", {name.c_str()});
  DeleteFileA(file.c_str());
  EXPECT_EQ(fromRoot, std::vector<std::string>{file});
  EXPECT_EQ(fromDrive, std::vector<std::string>{file}) << "a bare drive is listed as C:\\*";
}

// ソ and 表 end in the byte 0x5C, which separates nothing.
TEST_F(WalkWinTest, TrailByteBackslashIsNoSeparator) {
  const std::string folder = folder_.MakeFolder("資料表");
  const std::string source = folder_.WriteFile("資料表\\ソース.c", "hit\n");
  const std::string other = folder_.WriteFile("資料表\\other.c", "hit\n");
  EXPECT_EQ(ScannedBy(0, folder, {"ソース.c"}), std::vector<std::string>{source});
  EXPECT_EQ(ScannedBy(0, folder, {"*.c"}), Sorted({source, other}));
  EXPECT_EQ(ScannedBy(0, source, {"ソース.c"}), std::vector<std::string>{source})
      << "the whole name, not the part after the 0x5C of ソ";
  EXPECT_EQ(ScannedBy(0, folder + "\\", {"ソース.c"}), std::vector<std::string>{source});
  EXPECT_TRUE(LoggedPaths().empty()) << LogText(run_.log);
}

// ANSI paths stop at 259 bytes; the long tree is made and removed through
// wide "\\?\" paths.
std::wstring WidePath(const std::string& path) {
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], length);
  wide.resize(length - 1);
  return L"\\\\?\\" + wide;
}

bool MakeLongFolder(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool WriteLongFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

void RemoveLongTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..")
        continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveLongTree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
  }
  RemoveDirectoryW(path.c_str());
}

// Paths past the 259 bytes of a path buffer are logged in full, never cut,
// and the walk goes on with the next entry.
TEST_F(WalkWinTest, PathsPastTheBufferAreLoggedAndTheWalkGoesOn) {
  const size_t topLength = 250;
  const std::string& base = folder_.path();
  ASSERT_LT(base.size() + 4, topLength) << base;
  const size_t pieces = topLength - base.size() - 2;
  const std::string first = base + "\\" + std::string(pieces / 2, 'a');
  const std::string top = first + "\\" + std::string(pieces - pieces / 2, 'b');
  ASSERT_EQ(top.size(), topLength);
  const std::string fits = top + "\\abcd12.c";   // 259 bytes
  const std::string over = top + "\\abcd123.c";  // 260
  const std::string farFile = top + "\\" + std::string(60, 'f') + ".c";
  const std::string farFolder = top + "\\" + std::string(60, 'd');
  const std::string unlistable = top + "\\pattern";  // its "\*" would need 260
  const std::string inner = top + "\\sub\\f.c";
  const bool made = MakeLongFolder(first) && MakeLongFolder(top) && WriteLongFile(fits, "hit\n") &&
                    WriteLongFile(over, "hit\n") && WriteLongFile(farFile, "hit\n") &&
                    MakeLongFolder(farFolder) && MakeLongFolder(unlistable) &&
                    WriteLongFile(unlistable + "\\p.c", "hit\n") && MakeLongFolder(top + "\\sub") &&
                    WriteLongFile(inner, "hit\n");
  const std::vector<std::string> scanned =
      made ? ScannedBy(MODE_SUBFOLDERS, base, {"*.c"}) : std::vector<std::string>{};
  RemoveLongTree(WidePath(first));
  ASSERT_TRUE(made) << "cannot make the long tree, error " << GetLastError();
  ASSERT_GT(farFile.size(), 300u);
  EXPECT_EQ(scanned, Sorted({fits, inner}));
  EXPECT_EQ(LoggedPaths(), Sorted({over, farFile, farFolder, unlistable}));
}

// Names the system takes for a device, however written, are refused before
// any open. Only NUL is tried here, which would open at once as the empty
// device; the others might wait, and kestrine-grep tries them below.
TEST_F(WalkWinTest, DeviceNamesAreNeverOpened) {
  for (const char* name : {"nul", "NUL.txt", "Nul.tar.gz", "nul .c"}) {
    SetLastError(0);
    EXPECT_EQ(OpenFileForReading(folder_.Child(name).c_str()), kNoFile) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << name;
  }
  for (const char* name : {"nul2.txt", "com0.txt", "console.txt", "auxiliary.c", "lpt.x"}) {
    const FileHandle file = OpenFileForReading(folder_.WriteFile(name, "hit\n").c_str());
    EXPECT_NE(file, kNoFile) << name;
    if (file != kNoFile)
      CloseFile(file);
  }
}

// A pipe's client end opens at once, and a read of it waits for the server.
TEST_F(WalkWinTest, HandleThatIsNoDiskFileIsNeverRead) {
  const std::string pipe = "\\\\.\\pipe\\kestrine-walk-" + std::to_string(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  SetLastError(0);
  const FileHandle file = OpenFileForReading(pipe.c_str());
  if (file != kNoFile)
    CloseFile(file);
  CloseHandle(server);
  EXPECT_EQ(file, kNoFile);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Real files of device names, made through wide "\\?\" paths, and one whose
// name has no form in the code page: listed, logged, never opened. Run by
// kestrine-grep under its time limit, since AUX may wait for ever.
TEST_F(WalkWinTest, FilesOfDeviceNamesAndLostNamesAreLogged) {
  const std::string aux = folder_.Child("aux.txt"), nul = folder_.Child("nul.txt");
  const std::string com = folder_.Child("Com1.txt"), lpt = folder_.Child("LPT9.txt");
  const std::wstring lost = WidePath(folder_.path()) + L"\\\xD55C\xD55C.txt";
  const std::string plain = folder_.WriteFile("plain.txt", "hit\n");
  const bool madeDevices = WriteLongFile(aux, "hit\n") && WriteLongFile(nul, "hit\n") &&
                           WriteLongFile(com, "hit\n") && WriteLongFile(lpt, "hit\n");
  HANDLE lostFile = CreateFileW(lost.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool madeLost = lostFile != INVALID_HANDLE_VALUE;
  if (madeLost)
    CloseHandle(lostFile);
  const ProgramResult result =
      RunBuiltProgram("kestrine-grep",
                      {"--encoding=sjis", "--format=hits", "--types=*.txt", "hit", folder_.path()});
  for (const std::string& device : {aux, nul, com, lpt})
    DeleteFileW(WidePath(device).c_str());
  DeleteFileW(lost.c_str());
  if (!madeDevices || !madeLost)
    GTEST_SKIP() << "cannot make files of device names or of lost names here";
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.out, "plain.txt\t1\t" + plain + "\t0\n");
  for (const std::string& logged : {aux, nul, com, lpt, folder_.Child("??.txt")})
    EXPECT_NE(result.err.find(logged + "\n"), std::string::npos) << logged << "\n" << result.err;
}

// What holds no file on a disk, made on the Unix side of Wine by its shell,
// which Wine starts as it starts any program: a FIFO that no one writes
// (an open that waited would wait for ever), links to /dev/zero (a read of
// it never ends) and /dev/urandom, and a socket where Python can bind one.
class UnixSpecialFiles {
 public:
  explicit UnixSpecialFiles(const TempFolder& folder) : folder_(folder) {
    const std::string unixFolder = UnixPathOf(folder.path());
    if (unixFolder.empty())
      return;
    RunShell("cd '" + unixFolder +
             "' && mkfifo fifo.txt && ln -s /dev/zero zero.txt && ln -s /dev/urandom random.txt;"
             " python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])'"
             " socket.txt; touch made");
    made_ = WaitUntil([&] { return Listed("made"); }) && Listed("fifo.txt") && Listed("zero.txt") &&
            Listed("random.txt");
    hasSocket_ = Listed("socket.txt");
    DeleteFileA(folder.Child("made").c_str());
    if (made_)
      unixFolder_ = unixFolder;
  }
  // Wine's own deletion cannot open a socket to delete it; rm takes the
  // names in order.
  ~UnixSpecialFiles() {
    if (unixFolder_.empty())
      return;
    RunShell("cd '" + unixFolder_ + "' && rm -f fifo.txt zero.txt random.txt socket.txt");
    WaitUntil([&] { return !Listed("random.txt") && !Listed("socket.txt"); });
  }
  UnixSpecialFiles(const UnixSpecialFiles&) = delete;
  UnixSpecialFiles& operator=(const UnixSpecialFiles&) = delete;

  bool made() const { return made_; }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const char* name : {"fifo.txt", "zero.txt", "random.txt"})
      paths.push_back(folder_.Child(name));
    if (hasSocket_)
      paths.push_back(folder_.Child("socket.txt"));
    return paths;
  }

 private:
  // The Unix path of a Windows one, by Wine's own function; empty where
  // there is none.
  static std::string UnixPathOf(const std::string& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr)
      return "";
    char* unix = toUnix(WidePath(path).c_str());
    if (unix == nullptr)
      return "";
    const std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result.find('\'') == std::string::npos ? result : "";
  }
  // Starts /bin/sh -c script, which no Windows call can wait for.
  static void RunShell(const std::string& script) {
    std::string commandLine = "/bin/sh -c \"" + script + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
      return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  bool Listed(const char* name) const {
    WIN32_FIND_DATAA entry;
    HANDLE listing = FindFirstFileA(folder_.Child(name).c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
      return false;
    FindClose(listing);
    return true;
  }

  const TempFolder& folder_;
  std::string unixFolder_;
  bool made_ = false;
  bool hasSocket_ = false;
};

// As natively: met in a folder, what is no disk file is passed over, and
// logged only when it is named as a place, in the walk and in kestrine-grep.
TEST_F(WalkWinTest, FilesThatAreNoDiskFilesArePassedOverInAFolderAndLoggedWhenNamed) {
  const std::string plain = folder_.WriteFile("plain.txt", "hit\n");
  const UnixSpecialFiles special(folder_);
  if (!special.made())
    GTEST_SKIP() << "no Unix side to make FIFOs and device links on";
  EXPECT_EQ(ScannedBy(MODE_SUBFOLDERS, folder_.path(), {"*"}), std::vector<std::string>{plain});
  EXPECT_TRUE(LoggedPaths().empty()) << LogText(run_.log);
  for (const std::string& path : special.Paths()) {
    run_.log.Clear();
    EXPECT_TRUE(ScannedBy(MODE_SUBFOLDERS, path, {"*"}).empty()) << path;
    EXPECT_EQ(LoggedPaths(), std::vector<std::string>{path});
  }
  run_.log.Clear();
  EXPECT_TRUE(ScannedBy(0, special.Paths()[0], {"*.c"}).empty());
  EXPECT_TRUE(LoggedPaths().empty()) << "not asked for by its type";

  const ProgramResult walked =
      RunBuiltProgram("kestrine-grep", {"--encoding=sjis", "hit", folder_.path()});
  EXPECT_EQ(walked.exitCode, 0) << walked.err;
  EXPECT_EQ(walked.out, plain + ":1:hit\n");
  EXPECT_EQ(walked.err, "");
  std::vector<std::string> arguments = {"--encoding=sjis", "hit"};
  for (const std::string& path : special.Paths())
    arguments.push_back(path);
  const ProgramResult named = RunBuiltProgram("kestrine-grep", arguments);
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_EQ(named.out, "");
  for (const std::string& path : special.Paths())
    EXPECT_NE(named.err.find(path + "\n"), std::string::npos) << path << "\n" << named.err;
}

// A folder link back to its own folder, as a symbolic link where the
// system makes one.
TEST_F(WalkWinTest, LinkBackToItsFolderIsLoggedAndNotEntered) {
  const std::string file = folder_.WriteFile("a.c", "hit\n");
  const std::string self = folder_.Child("self");
  // Wine answers TRUE and makes nothing.
  if (!CreateSymbolicLinkA(self.c_str(), folder_.path().c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) ||
      GetFileAttributesA(self.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "cannot make a folder link here";
  // Even a fault that walks the loop ends at the path limit.
  const std::vector<std::string> scanned = ScannedBy(MODE_SUBFOLDERS, folder_.path(), {"*.c"});
  RemoveDirectoryA(self.c_str());
  EXPECT_EQ(scanned, std::vector<std::string>{file});
  EXPECT_EQ(LoggedPaths(), std::vector<std::string>{self});
}

}  // namespace
