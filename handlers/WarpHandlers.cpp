// The warp messages of the field server: a warp to another map (on this field server or
// another one), a warp on the same map, another unit's warp and the reconnect answer; the
// channel suggestion, the city warp gate's destination list and the take-off permission.
// Every step reaches the client through the handler host, so that the order of the steps
// shows on a fake host. Portable: no Windows header.
#include "handlers/BodyReader.h"
#include "handlers/CityChannelBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/WarpBodies.h"
#include "net/MessageTypes.h"

#include <cstring>
#include <vector>

namespace
{
constexpr const char* kWarpConnectFailedText = "IP cannot connect to another server while warping";
constexpr const char* kFormationFightText = "Taking off is not available as a formation fight is still in progress.";
constexpr uint32_t kFormationFightColour = 0x82FF85;
constexpr uint16_t kAlreadyPartyBattle = 0x2469;

#pragma pack(push, 1)
struct MsgFcCharacterChangeCharacterMode
{
    uint8_t characterMode;              // 0 craft, 1 avatar
    uint8_t unset1;
    int16_t position[3];                // the warp position, truncated
    int16_t direction[3];               // the craft's direction times 1000, truncated
};
#pragma pack(pop)
static_assert(sizeof(MsgFcCharacterChangeCharacterMode) == 14, "character mode change");

void ToFloats(const int16_t (&in)[3], float (&out)[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = float(in[i]);
}

// The position a warp places the character at: the craft and the own record.
void PlaceOwnCharacter(IHandlerHost& host, const float (&p)[3])
{
    host.PlaceCraft(p);
    if (CharacterRecord* record = host.OwnRecord())
        std::memcpy(record->position, p, sizeof p);
}

void ApplyFogAndWeather(IHandlerHost& host, uint16_t map, uint8_t weather)
{
    host.ApplyMapFog(map, host.SceneIsNight() ? 0 : 1);
    host.SetWeather(weather, 1);
}

void SendCharacterMode(IHandlerHost& host, uint8_t mode, const float (&p)[3])
{
    MsgFcCharacterChangeCharacterMode body = {};
    body.characterMode = mode;
    float direction[3] = {};
    host.CraftDirection(direction);
    for (int i = 0; i < 3; ++i) {
        body.position[i] = int16_t(p[i]);
        body.direction[i] = int16_t(direction[i] * 1000.0f);
    }
    host.SendField(T_FC_CHARACTER_CHANGE_CHARACTER_MODE, &body, int(sizeof body));
}
}  // namespace

namespace Handlers
{

void BeginWarp(IHandlerHost& host, uint16_t mapIndex, uint16_t channelIndex)
{
    // 1. The craft's effects stop, with the engine and warning sounds.
    if (OwnCraftValues* craft = host.OwnCraft())
        craft->effectMode = 4;
    for (int sound : {364, 361, 362, 361})
        host.StopSound(sound);
    // 2.-4. The channel choice ends; the craft resets for the new map; the device lets go
    // of its managed resources.
    host.DeleteChannelWindow();
    host.CraftWarpToMap(mapIndex);
    host.EvictManagedResources();
    // 5.-9. The old map's units, lines, effects and world objects go.
    host.DeleteOtherCharacters();
    host.ClearSystemMessages();
    if (host.HasEffectRoot()) {
        host.KillEffectObjects();
        host.TickEffectRoot();
    }
    host.ClearDeferredEffects();
    host.DeleteWorldObjects();
    // 10. The record moves to the new map.
    if (CharacterRecord* record = host.OwnRecord()) {
        host.SetCraftPreviousMap(record->mapIndex);
        record->mapIndex = mapIndex;
        record->channelIndex = channelIndex;
    }
    // 11. A formation does not fly through a warp.
    if (host.IsFormationFlight())
        host.LeaveFormationFlight();
    // 12.-14. The loading screen and a new map loader; the game loads.
    host.InitLoadingScreen();
    host.StartMapLoaderForOwnMap();
    host.SetGameState(6);
}

void OnEventWarp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventWarp warp;
    if (!CBodyReader(body, length).Read(&warp))
        return;
    // The address is copied bounded: a field without its terminator ends at 15 characters.
    char address[sizeof warp.serverAddress];
    CopyFieldText(address, sizeof address, warp.serverAddress, sizeof warp.serverAddress);
    // Another server is another address or, on the same host, another port: field servers
    // that share an address are told apart by their ports.
    const char* current = host.FieldServerAddress();
    if (std::strncmp(address, current != nullptr ? current : "", sizeof address) != 0 ||
        warp.serverPort != host.FieldServerPort()) {
        host.SetFieldServer(address, warp.serverPort);
        host.CloseFieldSocket();
        if (!host.ConnectFieldSocket()) {
            host.FatalClose(kWarpConnectFailedText);
            return;
        }
        host.SetFieldServerChanged(1);
    }
    host.CraftLeaveFormationFlight();
    BeginWarp(host, warp.mapIndex, warp.channelIndex);
}

void OnEventWarpSameFieldServer(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventWarpSameFieldServer warp;
    if (!CBodyReader(body, length).Read(&warp))
        return;
    float p[3];
    ToFloats(warp.position, p);
    PlaceOwnCharacter(host, p);
    ApplyFogAndWeather(host, warp.mapIndex, warp.weather);
    BeginWarp(host, warp.mapIndex, warp.channelIndex);
    host.CraftLeaveFormationFlight();
    if (warp.characterMode == 0) {
        host.SetCharacterMode(0);
        if (OwnCraftValues* craft = host.OwnCraft())
            craft->landed = 1;
    } else {
        host.SetCharacterMode(1);
        host.PlaceAvatar(p);
    }
    host.ShowTutorialMissionWindow();
    host.MarkQuestAreasOfMap(warp.mapIndex);
}

void OnEventWarpSameMap(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventWarpSameMap warp;
    if (!CBodyReader(body, length).Read(&warp))
        return;
    float p[3];
    ToFloats(warp.position, p);
    host.PlaceCraft(p);
    host.SetGameState(7);
    host.CraftLeaveFormationFlight();
    host.CraftWarpSameMap();
    if (host.IsFormationFlight())
        host.LeaveFormationFlight();
    if (OwnCraftValues* craft = host.OwnCraft())
        craft->state = 0;
    if (warp.characterMode == 0) {
        host.SetCharacterMode(0);
        host.CraftResetForMap(1);
        SendCharacterMode(host, 0, p);
    } else {
        host.SetCharacterMode(1);
        host.PlaceAvatar(p);
        SendCharacterMode(host, 1, p);
    }
    host.SendOwnBodyCondition(1, 0);
    host.SendField(T_FC_EVENT_WARP_SAME_MAP_DONE, nullptr, 0);
    host.RebuildVisibleObjects();
    host.ClearCraftEffects();
    host.StartWarpObjectPath(1);
}

void OnEventOtherWarped(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventOtherWarped warped;
    if (!CBodyReader(body, length).Read(&warped))
        return;
    if (host.GameState() == 9)
        return;
    if (warped.clientIndex < 10000) {
        if (!host.HasOtherCharacter(warped.clientIndex))
            return;
        if (host.HasEffectRoot())
            host.ShowOtherWarpEffect(warped.clientIndex);
        const CharacterRecord* record = host.OwnRecord();
        if (record == nullptr || warped.mapIndex != record->mapIndex)
            host.OtherWarpedAway(warped.clientIndex);
        return;
    }
    if (host.HasMonster(warped.clientIndex))
        host.RemoveMonster(warped.clientIndex);
}

void OnEventWarpConnectOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventWarpConnectOk connect;
    if (!CBodyReader(body, length).Read(&connect))
        return;
    // The answer can come before the loader thread has finished the new map's world: it
    // waits for the loader (ResumeHeldWarpConnect), as nothing half-built may be touched.
    if (host.MapLoaderRunning()) {
        host.HoldWarpConnect(body, int(sizeof connect));
        return;
    }
    CharacterRecord* record = host.OwnRecord();
    if (record != nullptr)
        record->clientIndex = connect.clientIndex;
    float p[3];
    ToFloats(connect.position, p);
    host.PlaceCraft(p);
    if (host.IsFormationFlight())
        host.LeaveFormationFlight();
    host.SetFieldServerChanged(0);
    host.SetGameState(host.MapIsCity() ? 9 : 7);
    host.ReleaseLoadingScreen();
    ApplyFogAndWeather(host, record != nullptr ? record->mapIndex : 0, connect.weather);
}

void ResumeHeldWarpConnect(IHandlerHost& host)
{
    if (host.MapLoaderRunning())
        return;
    std::vector<uint8_t> held;
    if (host.TakeHeldWarpConnect(&held))
        OnEventWarpConnectOk(host, held.data(), int(held.size()));
}

void OnEventSuggestChannels(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcEventSuggestChannels suggestion;
    if (!reader.Read(&suggestion))
        return;
    host.SetGameState(17);
    host.OpenChannelWindow(suggestion.mapIndex, suggestion.value);
    // A negative count names no channel; a count past the bytes is cut to them.
    const int records = reader.RecordCount(sizeof suggestion, sizeof(ChannelEntry), int64_t(int32_t(suggestion.count)));
    for (int i = 0; i < records; ++i) {
        ChannelEntry entry;
        if (reader.ReadRecord(sizeof suggestion, i, &entry))
            host.AddChannel(entry);
    }
    host.FinishChannelList();
}

void OnEventGetShopWarpTargetMapListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcEventGetShopWarpTargetMapListOk list;
    if (!reader.Read(&list) || !host.HasWarpWindow())
        return;
    host.ClearWarpDestinations();
    const int records = reader.RecordCount(sizeof list, sizeof(WarpDestination), int64_t(int32_t(list.count)));
    for (int i = 0; i < records; ++i) {
        WarpDestination destination;
        if (!reader.ReadRecord(sizeof list, i, &destination))
            break;
        destination.mapName[sizeof destination.mapName - 1] = '\0';
        host.AddWarpDestination(destination);
    }
    host.FinishWarpDestinations();
}

void OnCityCheckWarpStateOk(IHandlerHost& host, const uint8_t* body, int length)
{
    uint16_t result = 0;
    if (!CBodyReader(body, length).Read(&result))
        return;
    if (result == kAlreadyPartyBattle) {
        host.AddMessage(kFormationFightText, kFormationFightColour, 0);
        return;
    }
    if (result != 0)
        return;
    host.DeleteTakeOffObject();
    // The climb ends with the warp request; without it the request goes at once.
    if (host.GameState() == 9 && host.StartCityTakeOff())
        return;
    switch (host.PendingDeparture()) {
    case 2:
        host.RequestCityWarp();
        break;
    case 3:
        host.RequestShopWarp();
        break;
    default:
        break;
    }
}

}  // namespace Handlers
