#pragma once
// A picture loader that decodes the picture the show will want next on a thread of its own,
// while the one before it is on the screen: a large photo then costs its tick nothing but the
// hand-over. A load of that picture at that screen size takes the result (waiting for the decode
// if it is still running, and throwing what it threw); any other load goes to the loader of the
// calling thread at once, as without this.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "components/PictureLoader.h"

namespace lumavant {

class DecodeAheadLoader final : public PictureLoader {
 public:
  // direct serves the calling thread; makeWorkerLoader is called on the worker thread, once,
  // for the loader it decodes with (a loader may need set-up of its own on each thread).
  DecodeAheadLoader(PictureLoader& direct,
                    std::function<std::unique_ptr<PictureLoader>()> makeWorkerLoader);
  ~DecodeAheadLoader() override;
  DecodeAheadLoader(const DecodeAheadLoader&) = delete;
  DecodeAheadLoader& operator=(const DecodeAheadLoader&) = delete;

  std::optional<Bitmap> Load(const std::string& path) override { return direct_.Load(path); }
  std::optional<Bitmap> LoadForScreen(const std::string& path, Size screen) override;
  // Replaces a decode ahead that was not taken.
  void DecodeAhead(const std::string& path, Size screen) override;

 private:
  struct Job {
    std::string Path;
    Size Screen;
    bool Done = false;
    std::optional<Bitmap> Picture;
    std::exception_ptr Error;
  };

  void Run();

  PictureLoader& direct_;
  std::function<std::unique_ptr<PictureLoader>()> makeWorkerLoader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> job_;
  bool started_ = false;  // the job was handed to the worker, which will finish it
  bool ending_ = false;
  bool broken_ = false;  // the worker has no loader: everything is loaded directly
  std::thread worker_;
};

}  // namespace lumavant
