// SPDX-License-Identifier: MIT
#pragma once

// Owns one file descriptor and closes it, whatever path the caller leaves by.

#include <unistd.h>

namespace kalvero {

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

} // namespace kalvero
