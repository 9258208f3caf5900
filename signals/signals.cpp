/*
 * Defines the global signals and the connection bookkeeping shared by signals of every argument
 * list. A member connection is noted on both sides: the signal stores receiver and method, and the
 * receiver records the signal, so its destructor can find the entries to remove. Removal fills the
 * gap with the last entry, which keeps the lists dense but not in connection order.
 */
#include "signals/signals.h"

zoSignal<int, int> gResizeSignal;
zoSignal<int, int> gKeyDownSignal;
zoSignal<int> gKeyUpSignal;
zoSignal<int> gCharSignal;
zoSignal<int, int> gLeftDownSignal;
zoSignal<int, int> gLeftUpSignal;
zoSignal<int, int> gRightDownSignal;
zoSignal<int, int> gRightUpSignal;
zoSignal<int, int> gMouseMoveSignal;
zoSignal<> gFrameSignal;
zoSignal<> gAfterUISignal;
zoSignal<int, int> gMouseDeltaSignal;
zoSignal<> gCaptureSignal;

void zoSignalBase::appendFunction(zoGenericFunction function) {
  assert(functionCount < SIGNAL_CAPACITY && "zoSignal: a 65th plain connection");
  if (functionCount >= SIGNAL_CAPACITY) return;
  functions[functionCount] = function;
  // Emit reads guard and expected value for each index below the count, so both are set before it
  // grows.
  functionGuards[functionCount] = &zero;
  functionExpected[functionCount] = 0;
  ++functionCount;
}

void zoSignalBase::removeFunction(zoGenericFunction function) {
  for (int i = 0; i < functionCount; ++i) {
    if (functions[i] != function) continue;
    int last = functionCount - 1;
    // With A, B, C connected, removing A leaves C, B; removing C only lowers the count.
    if (i != last) {
      functions[i] = functions[last];
      functionGuards[i] = functionGuards[last];
      functionExpected[i] = functionExpected[last];
    }
    functionCount = last;
    return;
  }
}

void zoSignalBase::appendMember(zoSlotOwner* object, zoGenericMethod method) {
  assert(memberCount < SIGNAL_CAPACITY && "zoSignal: a 65th member connection");
  if (memberCount >= SIGNAL_CAPACITY) return;
  memberObjects[memberCount] = object;
  memberMethods[memberCount] = method;
  memberGuards[memberCount] = &zero;
  memberExpected[memberCount] = 0;
  ++memberCount;
  // One record per connection: two methods of one object record the signal twice.
  object->addSignal(this);
}

void zoSignalBase::removeMemberEntriesOf(const zoSlotOwner* owner) {
  int i = 0;
  while (i < memberCount) {
    if (memberObjects[i] != owner) {
      ++i;
      continue;
    }
    // Only object and method move: every member entry shares the zero guard.
    int last = memberCount - 1;
    memberObjects[i] = memberObjects[last];
    memberMethods[i] = memberMethods[last];
    memberCount = last;
  }
}

void zoSlotOwner::addSignal(zoSignalBase* signal) {
  if (count > SLOT_OWNER_CAPACITY - 1) return;
  signals[count] = signal;
  ++count;
}

void zoSlotOwner::removeSignal(zoSignalBase* signal) {
  int i = 0;
  while (i < count) {
    if (signals[i] != signal) {
      ++i;
      continue;
    }
    signals[i] = signals[count - 1];
    --count;
  }
}

void zoSlotOwner::disconnectAll() {
  // A signal recorded twice is visited twice, and the second visit finds no entries left. Each
  // recorded signal must still exist here.
  for (int i = 0; i < count; ++i) signals[i]->removeMemberEntriesOf(this);
}
