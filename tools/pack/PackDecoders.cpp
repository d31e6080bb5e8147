/*
 * Starts COM for the WIC loader, undoing only a start that succeeded, and hands over picture bytes
 * as a string.
 */
#include "PackDecoders.h"

#ifdef _WIN32
namespace lumavant {

ComApartment::ComApartment()
    : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  // S_FALSE, COM already started on this thread, also counts as success and needs its own
  // CoUninitialize.
  if (started_)
    CoUninitialize();
}

Bitmap WicImageDecoder::Decode(const std::uint8_t* data, std::size_t size) {
  return loader_.DecodeBytes(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace lumavant
#endif
