// The file writer on Windows: a temporary file in the target's folder,
// flushed and moved over the target with MoveFileExW; devices and pipes
// written in place; wide (UTF-16) paths made from the UTF-8 ones.
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "files/files.h"

namespace cwcalc {

namespace {

// Room for a wide path: the longest that the file functions take.
constexpr int WIDE_PATH = 32768;

struct WidePath {
    std::array<wchar_t, WIDE_PATH> text;
};

// The system's words for a Windows error code, in UTF-8 without the final
// full stop and line end.
FileResult windows_error(DWORD code, int system_error) {
    FileResult result{system_error, {}};
    std::array<wchar_t, 200> words{};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       words.data(), static_cast<DWORD>(words.size()), nullptr);
    if (length == 0 ||
        WideCharToMultiByte(CP_UTF8, 0, words.data(), -1, result.reason.data(),
                            static_cast<int>(result.reason.size()), nullptr, nullptr) == 0) {
        std::snprintf(result.reason.data(), result.reason.size(), "error %lu",
                      static_cast<unsigned long>(code));
    }
    std::size_t end = std::strlen(result.reason.data());
    while (end > 0 && (result.reason[end - 1] == '\n' || result.reason[end - 1] == '\r' ||
                       result.reason[end - 1] == '.' || result.reason[end - 1] == ' ')) {
        result.reason[--end] = '\0';
    }
    return result;
}

FileResult last_error() { return windows_error(GetLastError(), EIO); }

bool write_all(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000U ? 0x40000000U : static_cast<DWORD>(size);
        DWORD written = 0;
        if (WriteFile(file, bytes, chunk, &written, nullptr) == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// A short name that no other run has: ".cwcalc-" and a number drawn from
// the clock, the process and a counter; made with exclusive creation, so a
// name that exists is passed over.
HANDLE create_temporary(const WidePath& folder, WidePath& temporary) {
    LARGE_INTEGER clock{};
    QueryPerformanceCounter(&clock);
    unsigned long long seed = static_cast<unsigned long long>(clock.QuadPart) ^
                              (static_cast<unsigned long long>(GetCurrentProcessId()) << 32U);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        _snwprintf(temporary.text.data(), WIDE_PATH, L"%ls.cwcalc-%06llx", folder.text.data(),
                   (seed >> 40U) & 0xffffffULL);
        HANDLE file = CreateFileW(temporary.text.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileResult write_file(const char* path, const char* bytes, std::size_t size) {
    static WidePath wide;
    static WidePath folder;
    static WidePath temporary;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.text.data(), WIDE_PATH) ==
        0) {
        return last_error();
    }
    const DWORD attributes = GetFileAttributesW(wide.text.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return file_error(EISDIR);
    }
    // A read-only file is not replaced, as Windows' own tools refuse it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return windows_error(ERROR_ACCESS_DENIED, EACCES);
    }
    // A device (NUL, CON, a serial port) or a pipe is written in place.
    HANDLE existing =
        CreateFileW(wide.text.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            const bool ok = write_all(existing, bytes, size);
            const FileResult result = ok ? file_error(0) : last_error();
            CloseHandle(existing);
            return result;
        }
        CloseHandle(existing);
    }
    // The temporary file stands in the target's folder.
    std::size_t cut = 0;
    for (std::size_t i = 0; wide.text[i] != L'\0'; ++i) {
        if (wide.text[i] == L'\\' || wide.text[i] == L'/' || wide.text[i] == L':') {
            cut = i + 1;
        }
    }
    wcsncpy(folder.text.data(), wide.text.data(), cut);
    folder.text[cut] = L'\0';
    HANDLE file = create_temporary(folder, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return last_error();
    }
    bool ok = write_all(file, bytes, size) && FlushFileBuffers(file) != 0;
    FileResult result = ok ? file_error(0) : last_error();
    if (CloseHandle(file) == 0 && ok) {
        ok = false;
        result = last_error();
    }
    if (ok && MoveFileExW(temporary.text.data(), wide.text.data(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        ok = false;
        result = last_error();
    }
    if (!ok) {
        DeleteFileW(temporary.text.data());
    }
    return result;
}

namespace {

// The volume and file index of the file at path (UTF-8), or of a handle:
// what tells two names of one file apart from two files.
struct FileIdentity {
    bool known;
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
};

FileIdentity identity_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(file, &information) == 0) {
        return {false, 0, 0, 0};
    }
    return {true, information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow};
}

FileIdentity identity_of(const char* path) {
    static WidePath wide;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.text.data(), WIDE_PATH) ==
        0) {
        return {false, 0, 0, 0};
    }
    HANDLE file =
        CreateFileW(wide.text.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity identity = identity_of(file);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return identity;
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.volume == b.volume && a.index_high == b.index_high &&
           a.index_low == b.index_low;
}

}  // namespace

bool same_file(const char* a, const char* b) {
    return std::strcmp(a, b) == 0 || same_identity(identity_of(a), identity_of(b));
}

bool writes_to_stream_file(const char* path, std::FILE* stream) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return same_identity(identity_of(handle), identity_of(path));
}

void answer_write_signals_as_errors() {}

}  // namespace cwcalc
