/*
 * Checks in which order a signal calls its handlers, how connecting and disconnecting change its
 * arrays, and how a receiver's destruction takes its entries out again. Handlers leave one letter
 * per call in a shared string, so a test clears that string, emits and compares the whole
 * sequence. Some handlers change or re-emit the signal that is calling them, which they reach
 * through a shared pointer. The remaining tests read the signal's and the receiver's public counts
 * and arrays directly.
 */
#include "signals/signals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every handler appends its letter, so a test reads the order of calls as a string.
std::string gCalls;
// Must point at a live signal before connectsD, disconnectsA or reemitsOnce runs, since they
// dereference it unchecked. SignalEmission aims it at a local signal, so it is valid only within
// that test body.
zoSignal<int>* gUnderTest = nullptr;

void a(int) {
  gCalls += 'a';
}
void b(int) {
  gCalls += 'b';
}
void c(int) {
  gCalls += 'c';
}
void d(int) {
  gCalls += 'd';
}
void connectsD(int) {
  gCalls += 'x';
  gUnderTest->connect(d);
}
void disconnectsA(int) {
  gCalls += 'y';
  gUnderTest->disconnect(a);
}
// The nested emission passes 1, so the inner call does not emit again and the recursion ends after
// one level.
void reemitsOnce(int depth) {
  gCalls += 'r';
  if (depth == 0) gUnderTest->emit(1);
}

class Receiver : public zoSlotOwner {
 public:
  virtual ~Receiver() = default;
  virtual void onValue(int value) {
    gCalls += 'm';
    last = value;
  }
  int last = -1;
};

class DerivedReceiver : public Receiver {
 public:
  void onValue(int value) override {
    gCalls += 'M';
    last = value;
  }
};

// A receiver whose zoSlotOwner base does not start at offset 0, as in a polymorphic element.
class OffsetReceiver : public Receiver {};

struct EmissionCase {
  const char* name;
  void (*handlers[4])(int);
  int handlerCount;
  const char* expected;  // calls of one emission, then of a second one
};

// In the "axdd" case the first emission leaves one d connected and the second adds another, which
// also runs at once: a, x, d, d. In the "rrbb" case the inner emission calls r and b before the
// outer one reaches its own b.
const EmissionCase kEmissionCases[] = {
    {"no connections", {}, 0, "|"},
    {"connection order", {a, b, c}, 3, "abc|abc"},
    {"same function twice runs twice", {a, a}, 2, "aa|aa"},
    {"connected during emission runs in the same emission", {a, connectsD}, 2, "axd|axdd"},
    // disconnecting a moves c (the last) into index 0, which this emission has already passed.
    {"disconnect of a lower index skips the moved entry", {a, disconnectsA, c}, 3, "ay|cy"},
    {"nested emission runs to completion first", {reemitsOnce, b}, 2, "rrbb|rrbb"},
};

class SignalEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(SignalEmission, CallsHandlersInOrder) {
  const EmissionCase& test = GetParam();
  zoSignal<int> signal;
  gUnderTest = &signal;
  for (int i = 0; i < test.handlerCount; ++i) signal.connect(test.handlers[i]);
  gCalls.clear();
  signal.emit(0);
  gCalls += '|';
  signal.emit(0);
  EXPECT_EQ(gCalls, test.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SignalEmission, ::testing::ValuesIn(kEmissionCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameterized test's name, so "connection order" becomes
                           // "connection_order".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(SignalDisconnect, RemovesOnlyTheFirstMatchBySwapWithLast) {
  zoSignal<int> signal;
  signal.connect(a);
  signal.connect(b);
  signal.connect(a);
  signal.connect(c);
  // The entries go from a, b, a, c to c, b, a: the second a stays where it was.
  signal.disconnect(a);  // c moves into index 0
  gCalls.clear();
  signal.emit(0);
  EXPECT_EQ(gCalls, "cba");
  signal.disconnect(d);  // not connected: nothing happens
  EXPECT_EQ(signal.functionCount, 3);
  signal.disconnect(a);  // the last entry: only the count drops
  signal.disconnect(b);
  signal.disconnect(c);
  gCalls.clear();
  signal.emit(0);
  EXPECT_EQ(gCalls, "");
}

TEST(SignalGuards, SkippedEntryBecomesLiveAgain) {
  zoSignal<int> signal;
  signal.connect(a);
  signal.connect(b);
  int guard = 0;
  // Entry 0 runs only while the guarded int equals the expected 7. The first emission therefore
  // gives "b" and the second "ab", with no reconnect between them.
  signal.functionGuards[0] = &guard;
  signal.functionExpected[0] = 7;
  gCalls.clear();
  signal.emit(0);
  guard = 7;
  signal.emit(0);
  EXPECT_EQ(gCalls, "bab");
}

TEST(SignalCapacity, SixtyFifthConnectionNeverWritesPastTheArrays) {
  zoSignal<int> signal;
  for (int i = 0; i < SIGNAL_CAPACITY; ++i) signal.connect(a);
  EXPECT_EQ(signal.functionCount, SIGNAL_CAPACITY);
#ifdef NDEBUG
  signal.connect(b);  // dropped
  EXPECT_EQ(signal.functionCount, SIGNAL_CAPACITY);
  EXPECT_EQ(signal.zero, 0);
  gCalls.clear();
  signal.emit(0);
  EXPECT_EQ(gCalls, std::string(SIGNAL_CAPACITY, 'a'));
#else
  // The death test runs the statement in a child process, so the abort does not end the test run.
  EXPECT_DEATH(signal.connect(b), "65th plain connection");
#endif
}

TEST(SignalMembers, PlainEntriesRunBeforeMemberEntries) {
  zoSignal<int> signal;
  Receiver receiver;
  signal.connect(&receiver, &Receiver::onValue);
  signal.connect(a);
  gCalls.clear();
  signal.emit(5);
  EXPECT_EQ(gCalls, "am");
  EXPECT_EQ(receiver.last, 5);
  EXPECT_EQ(receiver.count, 1);
  EXPECT_EQ(receiver.signals[0], &signal);
}

TEST(SignalMembers, VirtualMethodDispatchesToTheDerivedClass) {
  zoSignal<int> signal;
  DerivedReceiver receiver;
  signal.connect<Receiver>(&receiver, &Receiver::onValue);
  gCalls.clear();
  signal.emit(3);
  EXPECT_EQ(gCalls, "M");
  EXPECT_EQ(receiver.last, 3);
}

TEST(SlotOwner, DestructionRemovesItsEntriesFromEverySignal) {
  zoSignal<int> first;
  zoSignal<int> second;
  // Receivers are declared after the signals, so they are destroyed first, while the signals their
  // destructor edits still exist.
  Receiver stays;
  {
    OffsetReceiver goes;
    first.connect(&goes, &Receiver::onValue);
    first.connect(&stays, &Receiver::onValue);
    first.connect(&goes, &Receiver::onValue);
    second.connect(&goes, &Receiver::onValue);
    EXPECT_EQ(first.memberCount, 3);
  }
  EXPECT_EQ(first.memberCount, 1);
  EXPECT_EQ(first.memberObjects[0], &stays);
  EXPECT_EQ(second.memberCount, 0);
  gCalls.clear();
  first.emit(9);
  EXPECT_EQ(gCalls, "m");
  EXPECT_EQ(stays.last, 9);
}

TEST(SlotOwner, RecordWithoutMemberEntryLeavesTheSignalUnchanged) {
  zoSignal<int> signal;
  signal.connect(a);
  Receiver other;
  signal.connect(&other, &Receiver::onValue);
  {
    Receiver recorder;
    // Records the signal without connecting a handler, so the destructor finds no entry of its own
    // and must leave other's alone.
    recorder.addSignal(&signal);
  }
  EXPECT_EQ(signal.functionCount, 1);
  EXPECT_EQ(signal.memberCount, 1);
  EXPECT_EQ(signal.memberObjects[0], &other);
}

TEST(SlotOwner, RecordsAreCappedAndRemovedByValue) {
  zoSignal<> one;
  zoSignal<> two;
  auto owner = std::make_unique<Receiver>();
  // Even indices record two and odd ones one, and repeats take up slots of their own. Removing one
  // drops every match, which leaves exactly half because the capacity is even.
  for (int i = 0; i < SLOT_OWNER_CAPACITY + 5; ++i) owner->addSignal(i % 2 ? &one : &two);
  EXPECT_EQ(owner->count, SLOT_OWNER_CAPACITY);
  owner->removeSignal(&one);
  EXPECT_EQ(owner->count, SLOT_OWNER_CAPACITY / 2);
  for (int i = 0; i < owner->count; ++i) EXPECT_EQ(owner->signals[i], &two);
}

TEST(GlobalSignals, StartEmptyAndShareOneLayout) {
  // These signals are global, so a connection left behind by an earlier test in the same process
  // would fail these checks.
  EXPECT_EQ(gFrameSignal.functionCount, 0);
  EXPECT_EQ(gCaptureSignal.memberCount, 0);
  EXPECT_EQ(sizeof(gFrameSignal), sizeof(gResizeSignal));
  EXPECT_EQ(sizeof(gKeyUpSignal), sizeof(gResizeSignal));
}

}  // namespace
