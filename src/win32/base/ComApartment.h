#pragma once
// COM for the life of a scope on a thread of the program's own, joined first and left last: the
// multithreaded apartment for a worker that only computes (decoding pictures with WIC, loading a
// movie), a single-threaded one for a thread that owns windows and answers their messages, as
// the media workers do.

#include <objbase.h>

namespace lumavant {

template <DWORD Model>
class ComApartment {
 public:
  ComApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, Model))) {}
  ~ComApartment() {
    if (joined_)
      CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool joined_;
};

using MultithreadedApartment = ComApartment<COINIT_MULTITHREADED>;
using SingleThreadedApartment = ComApartment<COINIT_APARTMENTTHREADED>;

}  // namespace lumavant
