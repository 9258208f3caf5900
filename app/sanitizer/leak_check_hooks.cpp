// Compiled into every program of the sanitizer build only: what the leak check is told by the
// program itself. The D-Bus client library that SDL loads keeps one buffer until exit; the list
// of matched suppressions would add lines to standard error.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
