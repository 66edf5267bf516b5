// A loadable library that is no control module: it exports no registration.
extern "C" int SomethingElse();
extern "C" int SomethingElse() { return 1; }
