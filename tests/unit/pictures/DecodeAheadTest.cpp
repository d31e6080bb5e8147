// The loader that decodes the next picture ahead: the decode runs on its own thread and its
// result (or its error) is what the show's load of that picture gets; anything else is loaded
// as before, on the caller's thread.

#include "components/pictures/DecodeAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace lumavant {
namespace {

// Pictures one pixel wide and as high as the screen is wide (so a load shows the size it was
// asked for); paths with "bad" throw, ".xyz" is a kind no decoder knows. Records the thread of
// every load. On the worker, each load says that it began and waits for the gate.
class RecordingLoader : public PictureLoader {
 public:
  std::optional<Bitmap> Load(const std::string& path) override { return LoadForScreen(path, {}); }
  std::optional<Bitmap> LoadForScreen(const std::string& path, Size screen) override {
    if (began)
      began->set_value();
    began = nullptr;
    if (gate)
      gate->wait();
    threads.push_back(std::this_thread::get_id());
    paths.push_back(path);
    if (path.find("bad") != std::string::npos)
      throw PictureError("cannot decode " + path);
    if (path.find(".xyz") != std::string::npos)
      return std::nullopt;
    return Bitmap(1, std::max(1, screen.Width));
  }

  std::vector<std::thread::id> threads;
  std::vector<std::string> paths;
  std::promise<void>* began = nullptr;
  std::shared_future<void>* gate = nullptr;
};

constexpr Size kScreen{1024, 768};

// A loader whose worker's first decode is held at the gate until Open; Begun waits until the
// worker holds it there.
struct Fixture {
  Fixture() : gate(opener.get_future().share()) {}
  void Begun() { began.get_future().wait(); }
  void Open() { opener.set_value(); }

  std::promise<void> began, opener;
  std::shared_future<void> gate;
  RecordingLoader direct;
  RecordingLoader* worker = nullptr;  // made on the worker thread, owned by the loader
  DecodeAheadLoader loader{direct, [this] {
                             auto made = std::make_unique<RecordingLoader>();
                             made->began = &began;
                             made->gate = &gate;
                             worker = made.get();
                             return made;
                           }};
};

TEST(DecodeAhead, ALoadTakesTheDecodeItWaitedFor) {
  Fixture f;
  f.loader.DecodeAhead("a.jpg", kScreen);
  f.Begun();
  auto load =
      std::async(std::launch::async, [&] { return f.loader.LoadForScreen("a.jpg", kScreen); });
  EXPECT_EQ(load.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "the load waits for the decode running";
  f.Open();
  const std::optional<Bitmap> picture = load.get();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Height, 1024);
  EXPECT_TRUE(f.direct.paths.empty()) << "decoded once, on the worker";
  ASSERT_EQ(f.worker->threads.size(), 1u);
  EXPECT_NE(f.worker->threads[0], std::this_thread::get_id());
  // Taken once: the same picture again is a load of its own.
  f.loader.LoadForScreen("a.jpg", kScreen);
  EXPECT_EQ(f.direct.paths, (std::vector<std::string>{"a.jpg"}));
}

TEST(DecodeAhead, OtherPicturesAndSizesLoadDirectlyWithoutWaiting) {
  Fixture f;
  f.loader.DecodeAhead("a.jpg", kScreen);
  f.Begun();
  EXPECT_EQ(f.loader.LoadForScreen("b.jpg", kScreen)->Height, 1024);
  EXPECT_EQ(f.loader.LoadForScreen("a.jpg", {800, 600})->Height, 800) << "the window changed size";
  EXPECT_EQ(f.direct.paths, (std::vector<std::string>{"b.jpg", "a.jpg"}));
  EXPECT_EQ(f.direct.threads[0], std::this_thread::get_id());
  f.Open();
}

TEST(DecodeAhead, TheDecodersAnswerComesThroughAsItWould) {
  Fixture f;
  f.Open();
  f.loader.DecodeAhead("bad.jpg", kScreen);
  f.Begun();
  EXPECT_THROW(f.loader.LoadForScreen("bad.jpg", kScreen), PictureError);
  f.loader.DecodeAhead("picture.xyz", kScreen);
  EXPECT_FALSE(f.loader.LoadForScreen("picture.xyz", kScreen)) << "a kind no decoder knows";
}

TEST(DecodeAhead, WithoutAWorkerLoaderEveryPictureLoadsDirectly) {
  RecordingLoader direct;
  DecodeAheadLoader loader(direct, []() -> std::unique_ptr<PictureLoader> {
    throw std::runtime_error("no COM on this thread");
  });
  for (const char* path : {"a.jpg", "b.jpg"}) {
    loader.DecodeAhead(path, kScreen);
    EXPECT_TRUE(loader.LoadForScreen(path, kScreen)) << path;
  }
  EXPECT_EQ(direct.paths, (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST(DecodeAhead, EndingWhileADecodeRunsWaitsForIt) {
  auto f = std::make_unique<Fixture>();
  f->loader.DecodeAhead("a.jpg", kScreen);
  f->Begun();
  // The gate opens while the loader is ending (it goes first of the fixture's members).
  std::thread opener([held = f.get()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held->Open();
  });
  f.reset();
  opener.join();
}

}  // namespace
}  // namespace lumavant
