// Benchmark (not a test) of the interface framework, run under Wine with the test display:
//   scripts/with-test-env.sh wine BUILD/interface/yvex-interface-bench.exe [rounds] [frames]
// 1. A device reset of every picture of the sample interface.tex and item.tex through the
//    image controls (a window's pictures and the item icon cache), next to bare
//    D3DXCreateTextureFromFileInMemoryEx calls on the same bytes with the same parameters.
// 2. CPU time per frame of 1,000 item icons drawn through CItemIconCache::SetIcon and
//    Render, next to the same icons drawn by direct sprite calls in one Begin/End.
// Each line reports the ratio of the framework to its baseline.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include "core/services/GameData.h"
#include "interface/UiImage.h"
#include "interface/UiWindow.h"
#include "tests/interface/UiTestSupport.h"
#include "windows/items/ItemIconCache.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    auto seconds = [](const FILETIME& t) {
        ULARGE_INTEGER v;
        v.LowPart = t.dwLowDateTime;
        v.HighPart = t.dwHighDateTime;
        return double(v.QuadPart) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

struct Measure
{
    double cpu = 0.0, wall = 0.0;
};

// Runs the two steps in alternating rounds after a warm-up of each, so that neither
// gains from running first or last; the mean time of one round of each.
template <typename StepA, typename StepB>
void TimeBoth(int rounds, StepA a, StepB b, Measure* ma, Measure* mb)
{
    for (int i = 0; i < 3; ++i)
    {
        a();
        b();
    }
    for (int i = 0; i < rounds; ++i)
    {
        double cpu0 = CpuSeconds(), wall0 = WallSeconds();
        a();
        ma->cpu += CpuSeconds() - cpu0;
        ma->wall += WallSeconds() - wall0;
        cpu0 = CpuSeconds();
        wall0 = WallSeconds();
        b();
        mb->cpu += CpuSeconds() - cpu0;
        mb->wall += WallSeconds() - wall0;
    }
    for (Measure* m : {ma, mb})
    {
        m->cpu /= rounds;
        m->wall /= rounds;
    }
}

void Report(const char* what, const Measure& ours, const Measure& base)
{
    std::printf("%s\n  framework: %.3f ms cpu, %.3f ms wall\n  baseline:  %.3f ms cpu, %.3f ms wall\n"
                "  ratio: %.2f (cpu), %.2f (wall)\n",
                what, ours.cpu * 1e3, ours.wall * 1e3, base.cpu * 1e3, base.wall * 1e3,
                base.cpu > 0 ? ours.cpu / base.cpu : 0.0, base.wall > 0 ? ours.wall / base.wall : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    if (SampleFolder().empty())
    {
        std::fprintf(stderr, "the data builder could not write the sample set\n");
        return 1;
    }
    UiTestDevice device;
    if (!device.Create())
    {
        std::fprintf(stderr, "no Direct3D device\n");
        return 1;
    }
    CGameData ui;
    ui.SetFile((SampleFolder() + "\\Res-Tex\\interface.tex").c_str(), 0, nullptr, 0, 1);
    CUiWindow window;
    window.SetArchive(&ui);
    std::vector<CUiImage*> pictures;
    std::vector<CGameDataEntry*> entries;
    for (CGameDataEntry* e = ui.GetFirstEntry(); e != nullptr; e = ui.GetNextEntry())
    {
        pictures.push_back(CreateWindowImage(&window, e->name));
        entries.push_back(e);
    }
    CItemIconCache icons;
    icons.InitDeviceObjects();
    CGameData items;
    items.SetFile((SampleFolder() + "\\Res-Tex\\item.tex").c_str(), 0, nullptr, 0, 1);
    std::vector<std::string> iconNames;
    for (CGameDataEntry* e = items.GetFirstEntry(); e != nullptr; e = items.GetNextEntry())
    {
        entries.push_back(e);
        iconNames.push_back(e->name);
    }

    auto bareStep = [&] {
        for (CGameDataEntry* e : entries)
        {
            IDirect3DTexture9* texture = nullptr;
            D3DXIMAGE_INFO info{};
            if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device.device, e->data, e->size, D3DX_DEFAULT,
                                                              D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                              D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0,
                                                              &info, nullptr, &texture)))
                texture->Release();
        }
    };
    auto resetStep = [&] {
        for (CUiImage* p : pictures)
            p->InvalidateDeviceObjects();
        icons.InvalidateDeviceObjects();
        for (CUiImage* p : pictures)
            p->RestoreDeviceObjects();
        icons.RestoreDeviceObjects();
    };
    Measure reset, bare;
    TimeBoth(rounds, resetStep, bareStep, &reset, &bare);
    std::printf("%zu pictures of interface.tex and item.tex\n", entries.size());
    Report("device reset of every picture (framework / bare texture creation)", reset, bare);

    const int kIcons = 1000;
    std::vector<IDirect3DTexture9*> textures;
    for (const std::string& name : iconNames)
        textures.push_back(icons.Find(name.c_str())->texture);
    auto cacheFrame = [&] {
        device.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device.device->BeginScene();
        for (int i = 0; i < kIcons; ++i)
        {
            icons.SetIcon(iconNames[i % iconNames.size()].c_str(), (i * 29) % 770, (i / 27) * 16 % 570, 1.0f);
            icons.Render();
        }
        device.device->EndScene();
        device.device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    auto directFrame = [&] {
        device.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device.device->BeginScene();
        device.sprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (int i = 0; i < kIcons; ++i)
        {
            D3DXMATRIX m;
            D3DXMatrixTranslation(&m, float((i * 29) % 770), float((i / 27) * 16 % 570), 0.0f);
            device.sprite->SetTransform(&m);
            device.sprite->Draw(textures[i % textures.size()], nullptr, nullptr, nullptr, 0xFFFFFFFF);
        }
        device.sprite->End();
        device.device->EndScene();
        device.device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    Measure cache, direct;
    TimeBoth(frames, cacheFrame, directFrame, &cache, &direct);
    Report("1,000 icons per frame (SetIcon + Render / direct sprite calls)", cache, direct);

    for (CUiImage* p : pictures)
    {
        p->InvalidateDeviceObjects();
        delete p;
    }
    icons.InvalidateDeviceObjects();
    icons.DeleteDeviceObjects();
    device.Destroy();
    return 0;
}
