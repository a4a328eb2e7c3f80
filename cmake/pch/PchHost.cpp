// Compiled only so that its target can own a precompiled header for the others to reuse
// (see yvex_use_pch in cmake/YvexBuild.cmake).
