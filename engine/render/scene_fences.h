// SceneFences: the flushes that end each part of a frame, each part's fence
// held until the frames after it have been shown.
#pragma once

#include <cstddef>
#include <deque>

#include "render/gl.h"

// Mesa 22's llvmpipe renders a flushed part of a frame (a scene) on threads
// of its own. Each thread counts itself into the scene's fence and then
// wakes the fence's waiters, under the fence's lock. The drawing thread
// reads the count without that lock: once it reads the scene as done it may
// reuse the scene and free its fence while the last thread to count is
// still waking the waiters, which then writes into freed memory (heap
// corruption, a crash in the allocator much later, or a thread that never
// wakes and a frame that never ends). The more parts a frame is flushed in,
// the more often that happens.
//
// A sync object holds a reference to the fence of the part flushed before
// it, so a fence whose sync is still held cannot be freed. end_scene()
// flushes the part drawn so far through a new sync; frame_shown() ends the
// frame and deletes the syncs of the frames before the last kFramesHeld:
// once a later frame has been shown, every thread has left the older parts'
// fences. Everything runs on the thread whose OpenGL context is current.
// Before GLEW has loaded the entry points nothing is done.
//
// Copies start with nothing held (the syncs have one owner); the destructor
// deletes what is held when a context is current.
class SceneFences {
 public:
  // Frames whose syncs are kept after they were shown.
  static constexpr std::size_t kFramesHeld = 2;
  // A program that never ends a frame keeps at most this many syncs.
  static constexpr std::size_t kMaxHeld = 4096;

  SceneFences() = default;
  SceneFences(const SceneFences&) : SceneFences() {}
  SceneFences& operator=(const SceneFences&) { return *this; }
  ~SceneFences();

  // Flushes what was drawn since the last flush as one part of the frame,
  // holding its fence.
  void end_scene();
  // After the frame was swapped (or otherwise shown): holds the fence of
  // what the swap drew itself (a multisampled window's resolve), then
  // deletes the syncs of frames older than kFramesHeld.
  void frame_shown();
  // Deletes every sync held (the context they were made in must be current).
  void release();

  // Syncs held now, and the frames they belong to (the open one included).
  std::size_t held() const { return syncs_.size(); }
  std::size_t frames() const { return per_frame_.size(); }
  // The oldest sync held (null when none).
  GLsync oldest() const { return syncs_.empty() ? nullptr : syncs_.front(); }

 private:
  void drop_oldest(std::size_t n);
  // Forgets the frames at the front that hold no sync (the open one stays).
  void drop_empty_frames();

  std::deque<GLsync> syncs_;
  // Syncs of each frame, oldest first; the last entry is the open frame.
  std::deque<std::size_t> per_frame_{0};
};
