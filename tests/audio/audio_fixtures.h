// Fixtures of the audio tests: small WAV files (the canonical 44-byte header, then the
// samples) and the audio keys of the state dump as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio_dump.h"
#include "base/json_writer.h"

// The length field at offset 40 says dataLength; the file holds the samples given.
inline std::vector<uint8_t> wavBytes(const std::vector<uint8_t>& samples, uint32_t dataLength) {
  std::vector<uint8_t> bytes(44, 0);
  const char* tags = "RIFF....WAVEfmt ";
  for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(tags[i]);
  bytes[36] = 'd', bytes[37] = 'a', bytes[38] = 't', bytes[39] = 'a';
  for (int i = 0; i < 4; ++i) bytes[40 + i] = uint8_t(dataLength >> (8 * i));
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  return bytes;
}

inline std::vector<uint8_t> wavBytes(const std::vector<uint8_t>& samples) {
  return wavBytes(samples, uint32_t(samples.size()));
}

inline std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// {"sounds":...,"music":...,"audioSources":...} as writeAudioDump writes it.
inline std::string audioDumpText() {
  FILE* f = std::tmpfile();
  JsonWriter w(f);
  w.beginObject();
  writeAudioDump(w);
  w.endObject();
  std::string text(size_t(std::ftell(f)), '\0');
  std::rewind(f);
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  return text;
}
