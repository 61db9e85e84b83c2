// The fences of a frame's parts: held through sync objects until later
// frames have been shown, then deleted; bounded when no frame ends.
#include "render/scene_fences.h"
#include "support/gl/gl_test.h"

using testing_support::GLTest;

namespace {

using SceneFencesGLTest = GLTest;

TEST_F(SceneFencesGLTest, EachPartsSyncIsHeldUntilTheFramesAfterItHaveBeenShown) {
  SceneFences fences;
  EXPECT_EQ(fences.held(), 0u);
  // A frame of three parts and its swap: four syncs.
  for (int part = 0; part < 3; ++part) fences.end_scene();
  fences.frame_shown();
  ASSERT_EQ(fences.held(), 4u);
  const GLsync first = fences.oldest();
  ASSERT_TRUE(glIsSync(first));
  // Shown frames after it keep it until kFramesHeld of them have been shown.
  for (std::size_t frame = 1; frame < SceneFences::kFramesHeld; ++frame) {
    fences.end_scene();
    fences.frame_shown();
    EXPECT_EQ(fences.oldest(), first);
    EXPECT_TRUE(glIsSync(first));
  }
  fences.end_scene();
  fences.frame_shown();
  EXPECT_FALSE(glIsSync(first));
  EXPECT_NE(fences.oldest(), first);
  // The frames held: kFramesHeld shown ones of two syncs each, and the open one.
  EXPECT_EQ(fences.held(), 2 * SceneFences::kFramesHeld);
  EXPECT_EQ(fences.frames(), SceneFences::kFramesHeld + 1);

  // release() deletes them all; a copy never held any.
  const GLsync last = fences.oldest();
  SceneFences copy(fences);
  EXPECT_EQ(copy.held(), 0u);
  fences.release();
  EXPECT_EQ(fences.held(), 0u);
  EXPECT_FALSE(glIsSync(last));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneFencesGLTest, ADrawingThatNeverEndsAFrameHoldsABoundedNumber) {
  SceneFences fences;
  fences.end_scene();
  const GLsync first = fences.oldest();
  for (std::size_t k = 0; k < SceneFences::kMaxHeld; ++k) fences.end_scene();
  EXPECT_EQ(fences.held(), SceneFences::kMaxHeld);
  EXPECT_FALSE(glIsSync(first));
  fences.release();
  // The destructor deletes what is held, with the context current.
  GLsync dropped = nullptr;
  {
    SceneFences scoped;
    scoped.end_scene();
    dropped = scoped.oldest();
    ASSERT_TRUE(glIsSync(dropped));
  }
  EXPECT_FALSE(glIsSync(dropped));
}

}  // namespace
