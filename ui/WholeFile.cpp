/*
 * Whole-file reads and writes through an owning handle that closes the file at scope exit.
 * WriteWholeFile writes and flushes a sibling ".tmp" file, closes it, and only then renames it
 * over the target, deleting the temporary file on any failure. ReadWholeFile checks the size,
 * sizes its buffer from it and reads once.
 */
#include "ui/WholeFile.h"

#include "ui/OwnedHandle.h"
#include "ui/SystemErrorText.h"

namespace {

struct CloseFile {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using FileHandle = OwnedHandle<HANDLE, CloseFile>;

// The file opened, or an empty owner with the last error set.
FileHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE becomes null, so the owner's emptiness test catches the failure.
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  const std::wstring temporary = path + L".tmp";
  {
    // The inner scope closes the file before MoveFileExW replaces the target with it.
    FileHandle file = OpenFile(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!file) return ::GetLastError();
    DWORD written = 0;
    if (::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == FALSE ||
        written != bytes.size() || ::FlushFileBuffers(file.Get()) == FALSE) {
      const DWORD error = ::GetLastError();
      // The file was opened with no sharing, so it is closed first or the delete would fail.
      file.Reset();
      ::DeleteFileW(temporary.c_str());
      // A short write can succeed without setting an error; it is then reported as
      // ERROR_WRITE_FAULT.
      return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
    }
  }
  // MOVEFILE_WRITE_THROUGH returns only once the rename has reached the disk.
  if (::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return error;
  }
  return ERROR_SUCCESS;
}

DWORD ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes, std::string* bytes) {
  FileHandle file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file) return ::GetLastError();
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.Get(), &size) == FALSE) return ::GetLastError();
  // Checked before allocating: a 10 MB file with a maxBytes of 1 MB is refused with no buffer
  // made.
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) return ERROR_FILE_TOO_LARGE;
  bytes->assign(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // An empty file skips ReadFile, and read stays 0.
  if (!bytes->empty() &&
      (::ReadFile(file.Get(), bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) == FALSE)) {
    return ::GetLastError();
  }
  // A short read trims the buffer to the bytes actually read.
  bytes->resize(read);
  return ERROR_SUCCESS;
}

std::wstring FileErrorText(std::wstring_view what, DWORD error) {
  return std::wstring(what) + L".\n" + SystemErrorText(error);
}
