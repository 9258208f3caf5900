// What a played sound puts into the mix, rendered on demand by an ALC_SOFT_loopback device.
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/audio.h"
#include "tests/audio/audio_fixtures.h"

namespace {

constexpr int RATE = 22050;

class Loopback : public testing::Test {
 protected:
  void SetUp() override {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(render, nullptr);
    device = open(nullptr);
    ASSERT_NE(device, nullptr);
    // A mono float mix at the sound's own rate: no resampling and no panning between them.
    const ALCint attributes[] = {
        ALC_FREQUENCY,  RATE, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT, 0};
    initAudioOnDevice(device, attributes);
  }
  void TearDown() override { shutdownAudio(); }

  std::vector<float> renderMix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    render(device, out.data(), frames);
    return out;
  }

  ALCdevice* device = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

TEST_F(Loopback, PlayedSoundReachesTheMixSampleForSample) {
  ASSERT_EQ(gSourceCount, MAX_SOURCES);
  std::vector<uint8_t> samples(2000);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.05) + ((i * 7) % 13));
  }
  zoSound sound(writeTempFile("tone.wav", wavBytes(samples)).c_str(), RATE, AL_FORMAT_MONO8);

  std::vector<float> before = renderMix(512);
  for (float s : before) ASSERT_EQ(s, 0.0f) << "silence before any play";

  sound.play();
  std::vector<float> mix = renderMix(3000);
  // The mix is the sound scaled by one gain: find it from a loud sample, then check each.
  size_t probe = 200;
  float input = (samples[probe] - 128) / 128.0f;
  float gain = mix[probe] / input;
  EXPECT_GT(gain, 0.5f);
  EXPECT_LT(gain, 1.01f);
  int mismatches = 0;
  for (size_t i = 64; i < samples.size() - 64; ++i) {
    float expected = gain * (samples[i] - 128) / 128.0f;
    if (std::fabs(mix[i] - expected) > 0.002f && ++mismatches < 5) {
      ADD_FAILURE() << "sample " << i << ": mix " << mix[i] << ", expected " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  for (size_t i = samples.size() + 64; i < mix.size(); ++i) {
    ASSERT_EQ(mix[i], 0.0f) << "the sound has ended at sample " << i;
  }
  EXPECT_EQ(sound.queryState(), AL_STOPPED);
}

}  // namespace
