#pragma once
// Where a positional sound sits relative to the listener (the own craft), in the frame
// that the 3-D sound buffers use in head-relative mode. Portable: matrices are plain
// row-major 4x4 float arrays in the row-vector convention (p' = p x M), the same memory
// layout as the renderer's matrices.

// Sounds this far from the listener or farther are not started at all.
const float kSoundAudibleDistance = 1500.0f;
// Closer than this a sound is heard at the listener itself.
const float kSoundMinPlacedDistance = 10.0f;

// The pose matrix of an object at `position` facing along `direction` with `up`: the
// inverse of the right-handed look-at from the position towards position + direction,
// so its rows are the side axis, the up axis, the negated forward axis and the
// position. False (out untouched) when the direction is zero or parallel to up.
bool BuildPoseMatrix(const float position[3], const float direction[3], const float up[3],
                     float out[16]);

// The inverse of a 4x4 matrix; false (out untouched) when it has none.
bool InvertMatrix4(const float m[16], float out[16]);

// The point transformed by the matrix, divided by w.
void TransformPoint(const float point[3], const float m[16], float out[3]);

// Places a world point for the listener at listenerPosition with pose listenerWorld:
// the point goes through the inverse of the pose and its x and z are negated. With
// limitDistance, false when the point is kSoundAudibleDistance or farther from the
// listener (nothing is to be played). A pose without inverse places the sound at the
// listener.
bool PlaceForListener(const float listenerPosition[3], const float listenerWorld[16],
                      const float point[3], bool limitDistance, float out[3]);

// The position a sound buffer stores: the point itself, or the origin when it is
// closer than kSoundMinPlacedDistance.
void ClampNearPosition(const float point[3], float out[3]);
