#include "win32/pictures/WicPictureLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "win32/base/GdiObjects.h"
#include "components/pictures/ExifOrientation.h"
#include "components/pictures/PictureFormats.h"
#include "components/pictures/PictureProbe.h"
#include "components/pictures/PngDecoder.h"
#include "components/pictures/Resample.h"
#include "components/pictures/PortablePictures.h"
#include "package/Extraction.h"
#include "package/FileSystem.h"

namespace lumavant {
namespace {

// Metafiles are measured in inches and hundredths of millimetres; they are drawn at this
// resolution, the screen's usual one.
constexpr int kMetafileDpi = 96;
constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;

// Load adds the file's path to every message.
[[noreturn]] void Fail(const std::string& what) {
  throw PictureError(what);
}

void Check(HRESULT hr, const char* step) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
    Fail(std::string(step) + " failed (error 0x" + code + ")");
  }
}

std::string ReadPictureFile(const std::string& path) {
  const std::int64_t size = FileSize(path);
  if (size < 0) {
    Fail("the file does not exist");
  }
  if (size > kMaxPictureFileBytes) {
    Fail("the file is larger than " + std::to_string(kMaxPictureFileBytes) + " bytes");
  }
  try {
    return ReadWholeFile(path);
  } catch (const FileError& e) {
    Fail(e.what());
  }
}

ByteView BytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class EnhancedMetafile {
 public:
  explicit EnhancedMetafile(HENHMETAFILE handle) : handle_(handle) {}
  ~EnhancedMetafile() {
    if (handle_ != nullptr) {
      DeleteEnhMetaFile(handle_);
    }
  }
  EnhancedMetafile(const EnhancedMetafile&) = delete;
  EnhancedMetafile& operator=(const EnhancedMetafile&) = delete;
  HENHMETAFILE Get() const { return handle_; }

 private:
  HENHMETAFILE handle_;
};

class MemoryDC {
 public:
  MemoryDC() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MemoryDC() {
    if (dc_ != nullptr) {
      DeleteDC(dc_);
    }
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

int HundredthsOfMillimetreToPixels(LONG length) {
  return int((std::int64_t(length) * kMetafileDpi + 1270) / 2540);  // to the nearest pixel
}

// The picture's size from the frame its header gives, or from the bounds of what it draws.
Size MetafileSize(HENHMETAFILE metafile) {
  ENHMETAHEADER header{};
  if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) {
    return {};
  }
  Size size{HundredthsOfMillimetreToPixels(header.rclFrame.right - header.rclFrame.left),
            HundredthsOfMillimetreToPixels(header.rclFrame.bottom - header.rclFrame.top)};
  if (size.Width <= 0 || size.Height <= 0) {
    size = {int(header.rclBounds.right - header.rclBounds.left + 1),
            int(header.rclBounds.bottom - header.rclBounds.top + 1)};
  }
  return size;
}

Bitmap Render(HENHMETAFILE metafile, Size size) {
  CheckPictureSize("metafile", size.Width, size.Height);
  MemoryDC dc;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.Width;
  info.bmiHeader.biHeight = -size.Height;  // top-down rows, as a Bitmap has them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  DibBitmap dib(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (dc.Get() == nullptr || !dib || bits == nullptr) {
    Fail("no memory to draw the metafile");
  }
  {
    SelectedObject selected(dc.Get(), dib.Get());
    RECT area{0, 0, size.Width, size.Height};
    // Metafiles are drawn for paper: what they leave undrawn is white.
    FillRect(dc.Get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A record GDI cannot play makes this return FALSE; what was drawn still stands.
    PlayEnhMetaFile(dc.Get(), metafile, &area);
    GdiFlush();
  }
  Bitmap bitmap(size.Width, size.Height);
  std::memcpy(bitmap.Pixels.data(), bits, bitmap.Pixels.size() * sizeof(Pixel));
  for (Pixel& p : bitmap.Pixels) {
    p |= 0xFF000000u;  // GDI leaves the alpha byte at zero
  }
  return bitmap;
}

Bitmap DrawEnhancedMetafile(const std::string& bytes) {
  const EnhancedMetafile metafile(SetEnhMetaFileBits(UINT(bytes.size()), BytesOf(bytes).data()));
  if (metafile.Get() == nullptr) {
    Fail("not an enhanced metafile");
  }
  return Render(metafile.Get(), MetafileSize(metafile.Get()));
}

Bitmap DrawWindowsMetafile(const std::string& bytes) {
  const std::uint8_t* data = BytesOf(bytes).data();
  std::uint32_t key = 0;
  if (bytes.size() >= sizeof key) {
    std::memcpy(&key, data, sizeof key);
  }
  if (key != kPlaceableMetafileKey) {
    // Without the placeable header GDI chooses the size from the records.
    const EnhancedMetafile metafile(SetWinMetaFileBits(UINT(bytes.size()), data, nullptr, nullptr));
    if (metafile.Get() == nullptr) {
      Fail("not a Windows metafile");
    }
    return Render(metafile.Get(), MetafileSize(metafile.Get()));
  }
  if (bytes.size() <= kPlaceableHeaderSize) {
    Fail("the file ends inside its header");
  }
  const auto word = [&](std::size_t at) { return std::int16_t(data[at] | (data[at + 1] << 8)); };
  const int width = word(10) - word(6);  // bounding box right - left, in metafile units
  const int height = word(12) - word(8);
  const int unitsPerInch = std::uint16_t(word(14));
  if (width <= 0 || height <= 0 || unitsPerInch == 0) {
    Fail("the placeable header gives no size");
  }
  METAFILEPICT picture{MM_ANISOTROPIC, LONG(std::int64_t(width) * 2540 / unitsPerInch),
                       LONG(std::int64_t(height) * 2540 / unitsPerInch), nullptr};
  const EnhancedMetafile metafile(SetWinMetaFileBits(
      UINT(bytes.size() - kPlaceableHeaderSize), data + kPlaceableHeaderSize, nullptr, &picture));
  if (metafile.Get() == nullptr) {
    Fail("not a Windows metafile");
  }
  return Render(metafile.Get(), {int(std::int64_t(width) * kMetafileDpi / unitsPerInch),
                                 int(std::int64_t(height) * kMetafileDpi / unitsPerInch)});
}

}  // namespace

IWICImagingFactory& WicPictureLoader::Factory() {
  if (!factory_) {
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, factory_.PutVoid()),
          "starting the Windows Imaging Component");
  }
  return *factory_.Get();
}

Bitmap WicPictureLoader::DecodeWithWic(const std::string& bytes, bool largestFrame,
                                       std::optional<Size> screen) {
  RefuseOversizedPicture(BytesOf(bytes));
  IWICImagingFactory& factory = Factory();
  ComPtr<IWICStream> stream;
  Check(factory.CreateStream(stream.Put()), "creating a stream");
  Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                     DWORD(bytes.size())),
        "reading");
  ComPtr<IWICBitmapDecoder> decoder;
  const HRESULT found = factory.CreateDecoderFromStream(
      stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put());
  if (found == WINCODEC_ERR_COMPONENTNOTFOUND) {
    Fail("the file is not in a format this system can decode");
  }
  Check(found, "decoding");

  UINT frames = 0;
  Check(decoder->GetFrameCount(&frames), "decoding");
  if (frames == 0) {
    Fail("the file holds no picture");
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  // An icon file holds the same picture at several sizes; the largest looks best on a screen.
  const UINT candidates = largestFrame ? frames : 1;
  for (UINT i = 0; i < candidates; ++i) {
    ComPtr<IWICBitmapFrameDecode> candidate;
    UINT w = 0;
    UINT h = 0;
    Check(decoder->GetFrame(i, candidate.Put()), "decoding");
    Check(candidate->GetSize(&w, &h), "decoding");
    if (!frame || std::uint64_t(w) * h > std::uint64_t(width) * height) {
      frame = std::move(candidate);
      width = w;
      height = h;
    }
  }
  CheckPictureSize("WIC", width, height);

  ComPtr<IWICFormatConverter> converter;
  Check(factory.CreateFormatConverter(converter.Put()), "converting");
  Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "converting");
  const Size full{int(width), int(height)};
  const Size shown = screen ? ShrinkToScreen(full, *screen) : full;
  if (shown != full) {
    // One row of the picture at a time: the rows the shrunk picture takes, nothing more.
    return ResampleNearestByRows(full, shown.Width, shown.Height, [&](int y, Pixel* row) {
      const WICRect line{0, y, int(width), 1};
      Check(converter->CopyPixels(&line, width * sizeof(Pixel), width * sizeof(Pixel),
                                  reinterpret_cast<BYTE*>(row)),
            "decoding");
    });
  }
  Bitmap bitmap{int(width), int(height)};
  Check(converter->CopyPixels(nullptr, width * sizeof(Pixel),
                              UINT(bitmap.Pixels.size() * sizeof(Pixel)),
                              reinterpret_cast<BYTE*>(bitmap.Pixels.data())),
        "decoding");
  return bitmap;
}

std::optional<Bitmap> WicPictureLoader::Load(const std::string& path) {
  return LoadAt(path, std::nullopt);
}

std::optional<Bitmap> WicPictureLoader::LoadForScreen(const std::string& path, Size screen) {
  std::optional<Bitmap> picture = LoadAt(path, screen);
  if (picture) {
    // Decoders that cannot shrink as they decode give the full picture.
    *picture = ShrinkPictureToScreen(std::move(*picture), screen);
  }
  return picture;
}

std::optional<Bitmap> WicPictureLoader::LoadAt(const std::string& path,
                                               std::optional<Size> screen) {
  const std::string extension = LowerExtension(path);
  const PictureDecoder decoder = PictureDecoderFor(extension);
  if (decoder == PictureDecoder::None) {
    return std::nullopt;
  }
  try {
    return Decode(int(decoder), extension, ReadPictureFile(path), screen);
  } catch (const PictureError& e) {
    throw PictureError("Cannot load the picture \"" + path + "\": " + e.what());
  } catch (const std::bad_alloc&) {
    throw PictureError("Cannot load the picture \"" + path + "\": not enough memory");
  }
}

Bitmap WicPictureLoader::Decode(int decoderKind, const std::string& extension, std::string bytes,
                                std::optional<Size> screen) {
  const PictureDecoder kind = PictureDecoder(decoderKind);
  // PNG by its signature, whatever the name says: our decoder reads it a row at a time, where
  // the system's may hold the whole picture before its scaler takes the rows it keeps.
  if (kind != PictureDecoder::EnhancedMetafile && kind != PictureDecoder::WindowsMetafile &&
      ProbePng(BytesOf(bytes))) {
    return DecodePortablePicture(extension, BytesOf(bytes), screen);
  }
  switch (kind) {
    case PictureDecoder::SystemJpeg: {
      // A photo to be turned is shrunk after turning: the screen's sides apply to it upright.
      const int orientation = ReadExifOrientation(BytesOf(bytes));
      if (orientation > 1) {
        return ApplyOrientation(DecodeWithWic(bytes, false, std::nullopt), orientation);
      }
      return DecodeWithWic(bytes, false, screen);
    }
    case PictureDecoder::SystemIcon:
      // A cursor file is an icon file with hot spots; the icon decoder reads it as type 1.
      if (bytes.size() > 2 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 2) {
        bytes[2] = 1;
      }
      return DecodeWithWic(bytes, true, screen);
    case PictureDecoder::Portable:
      return DecodePortablePicture(extension, BytesOf(bytes));
    case PictureDecoder::EnhancedMetafile:
      return DrawEnhancedMetafile(bytes);
    case PictureDecoder::WindowsMetafile:
      return DrawWindowsMetafile(bytes);
    default:
      return DecodeWithWic(bytes, false, screen);
  }
}

}  // namespace lumavant
