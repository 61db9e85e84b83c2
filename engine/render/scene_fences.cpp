#include "render/scene_fences.h"

#include <GL/glx.h>

SceneFences::~SceneFences() {
  // At the end of a program the window, and its context, may be gone: the
  // driver frees the syncs with the context then.
  if (gl_entry_points_loaded() && glXGetCurrentContext()) release();
}

void SceneFences::end_scene() {
  if (!gl_entry_points_loaded()) return;
  // glFenceSync flushes the part drawn so far and references its fence.
  GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!sync) return;
  syncs_.push_back(sync);
  ++per_frame_.back();
  if (syncs_.size() > kMaxHeld) drop_oldest(syncs_.size() - kMaxHeld);
}

void SceneFences::frame_shown() {
  end_scene();
  per_frame_.push_back(0);
  while (per_frame_.size() > kFramesHeld + 1) drop_oldest(per_frame_.front());
}

void SceneFences::release() {
  drop_oldest(syncs_.size());
}

void SceneFences::drop_oldest(std::size_t n) {
  for (std::size_t k = 0; k < n && !syncs_.empty(); ++k) {
    // A sync of a context that is gone is no sync here: it is not deleted.
    if (gl_entry_points_loaded() && glIsSync(syncs_.front())) glDeleteSync(syncs_.front());
    syncs_.pop_front();
    // The oldest frame that still has syncs loses one (the counts add up
    // to the syncs held, so it has one to lose).
    drop_empty_frames();
    --per_frame_.front();
  }
  drop_empty_frames();
}

void SceneFences::drop_empty_frames() {
  while (per_frame_.size() > 1 && per_frame_.front() == 0) per_frame_.pop_front();
}
