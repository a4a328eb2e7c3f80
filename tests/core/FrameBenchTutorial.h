#pragma once
// The frame benchmark's tutorial scenario: lesson 9's last fight on map 8001 with five
// training monsters, against the same map, monsters and craft without the tutorial, on
// the client's own application over the sample folder (`client` is YvexClient.exe, for
// its string table).
namespace framebench {

int RunTutorial(int frames, const char* folder, const char* client);

}  // namespace framebench
