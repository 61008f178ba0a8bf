// SPDX-License-Identifier: MIT
#pragma once

// Places where writing fails, for the tests of code that writes files: a small
// file system that is full or read-only, and a device that fails every write
// with "No space left on device" as /dev/full does, made in a test's own
// folder; and a device that reads NUL bytes without end. They need root, and
// mounting must be allowed; a test skips when the machine does not give it
// that. The system's own devices are never touched.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace quillmar::test {

// Mounts go into a mount namespace of this process's own, so nothing stays
// mounted when a test dies halfway.
inline bool PrivateMounts() {
  static const bool ready = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ready;
}

// A tmpfs of a few pages on a folder of its own (made, and removed again).
class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(std::filesystem::path folder, int kilobytes = 64)
      : FPath(std::move(folder)) {
    std::error_code error;
    std::filesystem::create_directories(FPath, error);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    FMounted = !error && PrivateMounts() &&
               ::mount("tmpfs", FPath.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TSmallFileSystem() {
    if (FMounted)
      ::umount2(FPath.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return FMounted; }
  const std::filesystem::path& Path() const { return FPath; }

  // Takes up every free block: a new file can still be made, but no byte
  // written to it.
  bool Fill() const {
    const std::string filler = (FPath / ".filler").string();
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
      return false;
    static const char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

  // Nothing can be written, created, renamed or removed any more, not by root.
  bool MakeReadOnly() const {
    return ::mount(nullptr, FPath.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::filesystem::path FPath;
  bool FMounted = false;
};

// A character device of the kind of /dev/full (fails every write with "No
// space left on device") or /dev/zero (reads NUL bytes without end) at path,
// which must be in a test's own folder; false when this user may not make one
// or open it.
inline bool MakeMemoryDeviceAt(const std::filesystem::path& path, unsigned minor) {
  if (::geteuid() != 0 || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    return false;
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}
inline bool MakeFullDeviceAt(const std::filesystem::path& path) {
  return MakeMemoryDeviceAt(path, 7);
}
inline bool MakeZeroDeviceAt(const std::filesystem::path& path) {
  return MakeMemoryDeviceAt(path, 5);
}

}  // namespace quillmar::test
