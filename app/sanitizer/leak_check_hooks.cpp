// Compiled into every program of the sanitizer build only: what the leak check is told by the
// program itself. The D-Bus client library that SDL loads keeps one buffer until exit; the list
// of matched suppressions would add lines to standard error.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
// The runtime of g++ 12 takes a dynamic TLS block that happens to start at a certain offset in
// its page for one with an old glibc header and reads a bogus range from before it; the leak
// check's tracer then crashes at exit ("Tracer caught signal 11"), seemingly at random. Leaving
// __tls_get_addr alone avoids it.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
