#pragma once
// COM for the life of a scope on a thread of the program's own (a worker that decodes pictures
// with WIC or plays media): the multithreaded apartment, joined first and left last.

#include <objbase.h>

namespace lumavant {

class MultithreadedApartment {
 public:
  MultithreadedApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~MultithreadedApartment() {
    if (joined_)
      CoUninitialize();
  }
  MultithreadedApartment(const MultithreadedApartment&) = delete;
  MultithreadedApartment& operator=(const MultithreadedApartment&) = delete;

 private:
  bool joined_;
};

}  // namespace lumavant
