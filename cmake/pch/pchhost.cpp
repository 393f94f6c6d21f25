// The precompiled headers' host: the build compiles them with this target's
// flags, and the other targets reuse them.
