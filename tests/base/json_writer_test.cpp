// The JSON writer gives the same text to a stream and to a string.
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Sends one fixed sequence of calls to a writer over a FILE and to one over a string, then
// compares the two texts with each other and with a literal.
void writeSample(JsonWriter& w) {
  w.beginObject();
  // This is -(2^53 + 1), which a double cannot hold, so a detour through double would change the
  // last digit.
  w.field("int", int64_t{-9007199254740993});
  w.field("float", 0.1f);
  w.field("tiny", 1e-30f);
  w.field("flag", true);
  w.field("text", "quote \" backslash \\ tab \t bell \x07 caf\xc3\xa9");
  w.key("list");
  w.beginArray();
  w.value(1);
  w.value(uint32_t{4000000000u});
  w.beginObject();
  w.endObject();
  w.endArray();
  w.endObject();
}

TEST(JsonWriter, AStringGetsTheSameTextAsAStream) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    JsonWriter toFile(file);
    writeSample(toFile);
  }
  std::string fromFile(4096, '\0');
  std::rewind(file);
  fromFile.resize(std::fread(fromFile.data(), 1, fromFile.size(), file));
  std::fclose(file);

  // The prefix must survive: the writer appends to the string.
  std::string text = "kept ";
  JsonWriter toText(text);
  writeSample(toText);
  EXPECT_EQ(text, "kept " + fromFile);
  EXPECT_EQ(fromFile,
            "{\"int\":-9007199254740993,\"float\":0.100000001,\"tiny\":1e-30,"
            "\"flag\":true,\"text\":\"quote \\\" backslash \\\\ tab \\u0009 bell \\u0007 "
            "caf\xc3\xa9\",\"list\":[1,4000000000,{}]}\n");
}

}  // namespace
