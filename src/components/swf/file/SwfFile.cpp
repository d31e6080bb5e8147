/*
 * Turns a movie's raw bytes into an uncompressed body with a parsed header, then steps through its
 * tags. Both public openers share Open, which picks a path by signature; they differ in the limit
 * and in whether exceeding it throws or cuts the body. Offsets count from the signature on either
 * path, because Inflate keeps the 8 header bytes ahead of the inflated data. TagWalker copies
 * nothing, so the bytes it walks must outlive the tags it hands out.
 */
#include "components/swf/file/SwfFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "components/swf/file/SwfReader.h"

namespace lumavant::swf::core {
namespace {

constexpr std::size_t kHeaderBytes = 8;

// What inflating does when the body reaches its limit.
enum class AtLimit { Refuse, Stop };

// Inflates the zlib stream after the 8-byte header. The stated length only sizes the first
// allocation (capped); the buffer grows as the data really inflate, up to limit.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& bytes, std::uint32_t stated,
                                  std::size_t limit, AtLimit atLimit) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + kHeaderBytes);
  out.resize(
      std::clamp<std::size_t>(stated, kHeaderBytes + 64, std::min<std::size_t>(limit, 16u << 20)));
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    throw SwfError("The movie cannot be decompressed.");
  }
  z.next_in = const_cast<Bytef*>(bytes.data() + kHeaderBytes);
  z.avail_in = uInt(bytes.size() - kHeaderBytes);
  std::size_t produced = kHeaderBytes;
  int status = Z_OK;
  while (status == Z_OK) {
    // Growing before each call leaves inflate some output room, so Z_BUF_ERROR can only mean that
    // the input ran out. A buffer of 100 bytes grows to 200, then 400, and so on up to limit.
    if (produced == out.size()) {
      if (out.size() >= limit) {
        if (atLimit == AtLimit::Stop) {
          break;
        }
        inflateEnd(&z);
        throw SwfError("The movie is too large.");
      }
      out.resize(std::min(out.size() * 2, limit));
    }
    z.next_out = out.data() + produced;
    z.avail_out = uInt(out.size() - produced);
    status = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (status == Z_BUF_ERROR && z.avail_in == 0) {
      break;  // a stream cut short: play what arrived
    }
  }
  inflateEnd(&z);
  // Corrupt data is fatal only when at most 16 bytes came out after the header; otherwise the part
  // decoded before the error is kept.
  if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) {
    if (produced <= kHeaderBytes + 16) {
      throw SwfError("The movie cannot be decompressed.");
    }
  }
  out.erase(out.begin() + std::ptrdiff_t(produced), out.end());  // only ever shrinks
  return out;
}

SwfFile Open(std::vector<std::uint8_t> bytes, std::size_t limit, AtLimit atLimit) {
  if (bytes.size() < kHeaderBytes + 1) {
    throw SwfError("The file is too short to be a Flash movie.");
  }
  const char* sig = reinterpret_cast<const char*>(bytes.data());
  SwfFile file;
  file.Header.Version = bytes[3];
  const std::uint32_t stated = std::uint32_t(bytes[4]) | (std::uint32_t(bytes[5]) << 8) |
                               (std::uint32_t(bytes[6]) << 16) | (std::uint32_t(bytes[7]) << 24);
  if (std::memcmp(sig, "FWS", 3) == 0) {
    if (bytes.size() > limit) {
      if (atLimit == AtLimit::Refuse) {
        throw SwfError("The movie is too large.");
      }
      bytes.resize(limit);
    }
    file.Body = std::move(bytes);
  } else if (std::memcmp(sig, "CWS", 3) == 0) {
    file.Body = Inflate(bytes, stated, limit, atLimit);
  } else if (std::memcmp(sig, "ZWS", 3) == 0) {
    throw SwfError("LZMA-compressed Flash movies (ZWS) are unsupported.");
  } else {
    throw SwfError("The file is not a Flash movie.");
  }
  // The stage rectangle is bit-packed and varies in length, so the first tag's offset is known
  // only once the header has been read.
  SwfReader reader(file.Body.data(), file.Body.size());
  reader.Skip(kHeaderBytes);
  file.Header.Stage = reader.Rect();
  file.Header.FrameRate = reader.U16() / 256.0;
  file.Header.FrameCount = reader.U16();
  file.TagsOffset = reader.Position();
  file.Header.FileLength = file.Body.size();
  return file;
}

}  // namespace

SwfFile OpenSwf(std::vector<std::uint8_t> bytes) {
  return Open(std::move(bytes), kMaxMovieBytes, AtLimit::Refuse);
}

SwfFile OpenSwfStart(std::vector<std::uint8_t> bytes, std::size_t bodyLimit) {
  // The lower bound keeps limit at 72 or more, which the std::clamp in Inflate needs: its low
  // bound must not exceed its high one.
  return Open(std::move(bytes), std::max(bodyLimit, kHeaderBytes + 64), AtLimit::Stop);
}

bool TagWalker::Next(Tag& tag) {
  if (size_ - pos_ < 2) {
    return false;
  }
  // The low 6 bits hold the length and the upper 10 the code: 0x0243 is code 9 with 3 bytes. A
  // length of 0x3F means that a 32-bit length follows.
  const std::uint16_t codeAndLength = std::uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  std::size_t length = codeAndLength & 0x3F;
  if (length == 0x3F) {
    if (size_ - pos_ < 4) {
      return false;
    }
    length = std::size_t(data_[pos_]) | (std::size_t(data_[pos_ + 1]) << 8) |
             (std::size_t(data_[pos_ + 2]) << 16) | (std::size_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
  }
  tag.Code = codeAndLength >> 6;
  tag.Data = data_ + pos_;
  // Cutting the size here keeps pos_ from passing size_, so the unsigned subtractions above cannot
  // wrap on the next call.
  tag.Size = std::min(length, size_ - pos_);
  pos_ += tag.Size;
  // End also returns false, but with tag filled in and pos_ already past it, so a caller must stop
  // at the first false.
  return tag.Code != tags::End;
}

}  // namespace lumavant::swf::core
