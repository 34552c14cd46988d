// The file writer's Windows code, built with MinGW-w64 and run under Wine
// by tests/windows_checks.sh: each kind of target in a scratch folder of
// its own. Prints one line per failed check and exits 1 if any failed.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"

namespace {

// Raised by check alone; main turns it into the last line printed and the exit status.
int failures = 0;

// A failed check is printed and counted but does not stop the run, so one run reports every
// failure.
void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAIL %s\n", what);
        ++failures;
    }
}

std::wstring wide(const std::string& utf8) {
    // The length of -1 below makes the conversion include the terminator, so a path and its
    // terminator must fit in these 1024 wide characters.
    wchar_t text[1024] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text, 1024);
    return text;
}

// A file that cannot be opened gives the same empty string as an empty file, so the checks compare
// against text that is not empty.
std::string contents(const std::string& path) {
    std::string text;
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    char buffer[4096];
    DWORD n = 0;
    // At the end of the file ReadFile still succeeds but sets n to 0, so both the result and n are
    // tested.
    while (file != INVALID_HANDLE_VALUE &&
           ReadFile(file, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) {
        text.append(buffer, n);
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return text;
}

// How many names in the folder begin with ".cwcalc-": stray temporaries.
int temporaries(const std::string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide(folder + "\\.cwcalc-*").c_str(), &found);
    int count = 0;
    if (search != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered the first match, so it is counted before the next
        // is asked for.
        do {
            ++count;
        } while (FindNextFileW(search, &found) != 0);
        FindClose(search);
    }
    return count;
}

int write(const std::string& path, const char* text) {
    return cwcalc::write_file(path.c_str(), text, std::strlen(text)).system_error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: windows_files_test FOLDER\n");
        // Status 2 keeps a wrong call apart from failed checks, which exit with 1.
        return 2;
    }
    const std::string folder = argv[1];
    const std::string file = folder + "\\can.svg";
    check(write(file, "new") == 0 && contents(file) == "new", "a new file is written");
    check(write(file, "newer") == 0 && contents(file) == "newer", "a file is replaced whole");
    check(temporaries(folder) == 0, "no temporary file is left");
    // A Greek name, in UTF-8 as the program passes it on.
    const std::string greek = folder + "\\\xce\xba\xce\xbf\xcf\x85\xcf\x84\xce\xaf.svg";
    // contents opens the name converted from UTF-8 to UTF-16, so this passes only if the writer
    // created the file under that same Unicode name.
    check(write(greek, "greek") == 0 && contents(greek) == "greek", "a Greek file name works");
    const std::string locked = folder + "\\locked.svg";
    check(write(locked, "old") == 0, "a file to lock is written");
    SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_READONLY);
    const cwcalc::FileResult refused = cwcalc::write_file(locked.c_str(), "x", 1);
    check(refused.system_error == EACCES && contents(locked) == "old",
          "a read-only file is refused and kept");
    // The length is tested first: for an empty reason, strlen - 1 would wrap round to a huge
    // index.
    check(std::strlen(refused.reason.data()) > 0 && refused.reason.data()[0] != ' ' &&
              refused.reason.data()[std::strlen(refused.reason.data()) - 1] != '.',
          "the reason is the system's words without a full stop");
    // Left read-only, the file would make the "old" write above fail on a second run in the same
    // folder.
    SetFileAttributesW(wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    check(write(folder, "x") == EISDIR, "a directory is refused");
    check(write(folder + "\\missing\\can.svg", "x") != 0, "a missing folder is an error");
    check(write("NUL", "into the null device") == 0, "the NUL device is written in place");
    // Counted again because the refused writes came after the first count.
    check(temporaries(folder) == 0, "still no temporary file");
    // Two names of one file, as the driver refuses them for two outputs.
    check(cwcalc::same_file(file.c_str(), file.c_str()), "a name is its own file");
    // The paths differ as text, so comparing strings would not be enough.
    check(cwcalc::same_file(file.c_str(), (folder + "\\.\\can.svg").c_str()),
          "two spellings of one file are one file");
    check(!cwcalc::same_file(file.c_str(), greek.c_str()), "two files are two");
    check(!cwcalc::same_file(file.c_str(), (folder + "\\none.svg").c_str()),
          "a file and a name not there are two");
    std::FILE* stream = std::fopen((folder + "\\out.txt").c_str(), "w");
    // The null test comes first, so a failed fopen counts as a failed check and no null stream is
    // passed on.
    check(
        stream != nullptr && cwcalc::writes_to_stream_file((folder + "\\out.txt").c_str(), stream),
        "a stream is known by its file");
    check(stream != nullptr && !cwcalc::writes_to_stream_file(file.c_str(), stream),
          "and by no other");
    if (stream != nullptr) {
        std::fclose(stream);
    }
    std::printf("%s\n",
                failures == 0 ? "windows files: every check passed" : "windows files: FAIL");
    return failures == 0 ? 0 : 1;
}
