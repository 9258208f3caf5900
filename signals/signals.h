// Signals and slots: fixed-capacity callback lists, the only coupling between the shell, the
// toolkit, the audio unit and the game.
//
// Index
//   Capacities
//   zoSignalBase   the storage shared by every argument list
//   zoSignal<...>  connect, disconnect, emit
//   zoSlotOwner    base of objects that receive member connections
//   Global signals
#pragma once

#include <cassert>
#include <cstring>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------
constexpr int SIGNAL_CAPACITY = 64;        // entries per list (plain and member lists alike)
constexpr int SLOT_OWNER_CAPACITY = 4096;  // signals one owner can record

class zoSlotOwner;

// Entries are stored with one erased type per list, so that a signal's size and layout do not
// depend on its argument list; zoSignal<Args...> casts back to the exact type before a call.
using zoGenericFunction = void (*)();
using zoGenericMethod = void (zoSlotOwner::*)();

// ---------------------------------------------------------------------------------------------
// zoSignalBase: the fields of every signal, in declaration order.
// ---------------------------------------------------------------------------------------------
class zoSignalBase {
 public:
  zoSignalBase() = default;
  zoSignalBase(const zoSignalBase&) = delete;
  zoSignalBase& operator=(const zoSignalBase&) = delete;

  zoSlotOwner* memberObjects[SIGNAL_CAPACITY];
  zoGenericMethod memberMethods[SIGNAL_CAPACITY];
  int* memberGuards[SIGNAL_CAPACITY];
  int memberExpected[SIGNAL_CAPACITY];
  int memberCount = 0;
  zoGenericFunction functions[SIGNAL_CAPACITY];
  int functionCount = 0;
  int* functionGuards[SIGNAL_CAPACITY];
  int functionExpected[SIGNAL_CAPACITY];
  int zero = 0;

  // Removes every member entry whose receiver is owner; a freed slot takes the object and the
  // method of the last member entry, and the same index is examined again.
  void removeMemberEntriesOf(const zoSlotOwner* owner);

 protected:
  void appendFunction(zoGenericFunction function);
  void removeFunction(zoGenericFunction function);
  void appendMember(zoSlotOwner* object, zoGenericMethod method);
};

// ---------------------------------------------------------------------------------------------
// zoSignal: one class per argument list, no fields of its own.
// ---------------------------------------------------------------------------------------------
template <typename... Args>
class zoSignal : public zoSignalBase {
 public:
  using Function = void (*)(Args...);
  using Method = void (zoSlotOwner::*)(Args...);

  // Appends a plain entry whose guard (this signal's zero, expected 0) always holds. A 65th
  // entry is a programmer error: it asserts in debug builds and is dropped otherwise.
  void connect(Function function) { appendFunction(reinterpret_cast<zoGenericFunction>(function)); }

  // Removes the first plain entry with this function; the last entry moves into its place.
  void disconnect(Function function) {
    removeFunction(reinterpret_cast<zoGenericFunction>(function));
  }

  // Member connection: receiver derives from zoSlotOwner; the method of the derived class is
  // stored as a member pointer of the base, so virtual methods dispatch as usual. The receiver
  // records the signal and removes its entries when it is destroyed.
  template <typename Receiver, typename Class>
  void connect(Receiver* receiver, void (Class::*method)(Args...)) {
    static_assert(std::is_base_of_v<Class, Receiver> && std::is_base_of_v<zoSlotOwner, Class>,
                  "a member connection needs a receiver derived from zoSlotOwner");
    zoSlotOwner* owner = receiver;
    appendMember(owner, eraseMethod(static_cast<Method>(method)));
  }

  // Calls every plain entry, then every member entry, in index order. Counts are read again
  // before every comparison, so handlers may connect, disconnect and emit while it runs.
  void emit(Args... args) {
    for (int i = 0; i < functionCount; ++i) {
      if (*functionGuards[i] == functionExpected[i]) {
        reinterpret_cast<Function>(functions[i])(args...);
      }
    }
    for (int i = 0; i < memberCount; ++i) {
      if (*memberGuards[i] == memberExpected[i]) {
        (memberObjects[i]->*restoreMethod(memberMethods[i]))(args...);
      }
    }
  }

 private:
  // Member pointers of every signature have one size; the bytes travel unchanged both ways.
  static zoGenericMethod eraseMethod(Method method) {
    static_assert(sizeof(Method) == sizeof(zoGenericMethod));
    zoGenericMethod erased;
    std::memcpy(&erased, &method, sizeof erased);
    return erased;
  }
  static Method restoreMethod(zoGenericMethod erased) {
    Method method;
    std::memcpy(&method, &erased, sizeof method);
    return method;
  }
};

// ---------------------------------------------------------------------------------------------
// zoSlotOwner: no virtual functions; used as a base class.
// ---------------------------------------------------------------------------------------------
class zoSlotOwner {
 public:
  zoSlotOwner() = default;
  zoSlotOwner(const zoSlotOwner&) = delete;
  zoSlotOwner& operator=(const zoSlotOwner&) = delete;
  ~zoSlotOwner() { disconnectAll(); }

  // Records a signal; a full owner drops the record silently.
  void addSignal(zoSignalBase* signal);
  // Removes every record equal to signal (swap with the last record, examine the index again).
  void removeSignal(zoSignalBase* signal);
  // Removes this owner's member entries from every recorded signal; the records stay.
  void disconnectAll();

  zoSignalBase* signals[SLOT_OWNER_CAPACITY];
  int count = 0;
};

// ---------------------------------------------------------------------------------------------
// Global signals (constructed before main, live until exit)
// ---------------------------------------------------------------------------------------------
extern zoSignal<int, int> gResizeSignal;      // client width, height
extern zoSignal<int, int> gKeyDownSignal;     // virtual-key code, firstPress
extern zoSignal<int> gKeyUpSignal;            // virtual-key code
extern zoSignal<int> gCharSignal;             // character code
extern zoSignal<int, int> gLeftDownSignal;    // x, y from the bottom edge
extern zoSignal<int, int> gLeftUpSignal;      // x, y from the bottom edge
extern zoSignal<int, int> gRightDownSignal;   // x, y from the bottom edge
extern zoSignal<int, int> gRightUpSignal;     // x, y from the bottom edge
extern zoSignal<int, int> gMouseMoveSignal;   // x, y from the bottom edge
extern zoSignal<> gFrameSignal;               // every frame, before the UI pass
extern zoSignal<> gAfterUISignal;             // every frame, after the UI pass
extern zoSignal<int, int> gMouseDeltaSignal;  // dx, dy (positive upwards), relative-mouse mode
extern zoSignal<> gCaptureSignal;             // a captured chunk is ready
