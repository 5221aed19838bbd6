// Every module library compiles this file, so a module whose sources are still few (or none)
// is a valid static library. It defines nothing.
