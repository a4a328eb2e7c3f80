// One line of text rendered through GDI into a small texture and shown as a
// screen-space quad. GDI is slow, so the texture is rendered again only when the
// text, the colour or the device objects change; moving the text only rewrites
// the six vertices.
#pragma once

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include "core/services/TextTextureRules.h"

// The render and texture-stage states a text quad draws with (alpha blend and test, no depth).
void SetTextDrawStates(IDirect3DDevice9* device);
// Point sampling on (a text line drawn texel for texel) or back to the linear filters the
// other draws expect.
void SetTextPointSampling(IDirect3DDevice9* device, bool point);

class CTextTexture {
 public:
  CTextTexture(const char* faceName, int pointSize, int fontFlags, int outline,
               DWORD textureWidth, DWORD textureHeight, int clip, int useRect);
  // Owners normally call Destroy; the destructor only makes sure no device
  // object outlives the text. The lifecycle steps an owner drives (construction,
  // the four device steps, destruction) are reported to the lifecycle trace.
  ~CTextTexture();
  CTextTexture(const CTextTexture&) = delete;
  CTextTexture& operator=(const CTextTexture&) = delete;

  HRESULT InitDeviceObjects(IDirect3DDevice9* device);
  HRESULT RestoreDeviceObjects();
  HRESULT InvalidateDeviceObjects();
  HRESULT DeleteDeviceObjects();
  void Destroy();

  void SetRect(float tu0, float tv0, float tu1, float tv1);
  // Flag 8 selects point sampling for this draw.
  HRESULT DrawText(float x, float y, DWORD color, const char* text, DWORD flags);
  HRESULT RenderText(float x, float y, const char* text, DWORD color);
  SIZE GetTextExtent(const char* text);

  // All text objects rasterise on one GDI memory device context that the
  // application owns (created with its window, deleted on close).
  static void SetMemoryDC(HDC dc);
  static HDC GetMemoryDC();

  // Number of GDI renderings done by all text objects so far. Lets the owner
  // (and the tests) see that an unchanged text costs no rasterisation.
  static unsigned long GetRasterCount();

  static constexpr DWORD kPointSampling = 8;

  DWORD textureWidth;
  DWORD textureHeight;
  int pointSize;
  int fontFlags;  // bit 0 bold, bit 1 italic
  IDirect3DDevice9* device;
  IDirect3DTexture9* texture;
  IDirect3DVertexBuffer9* vertexBuffer;
  float scale;
  float tu0, tv0, tu1, tv1;
  char faceName[80];
  int outline;
  int clip;
  int useRect;
  char text[256];
  float quadX, quadY;
  DWORD color;
  float rectTu0, rectTv0, rectTu1, rectTv1;
  float clipWidth;  // set directly by the owner
  int rerender;

 private:
  void ReleaseDeviceObjects();
  void ForgetDevice();
  HFONT CreateTextFont(HDC dc) const;
  HRESULT Rasterize();
  void DrawRun(HDC dc, int penX, const char* run, int length, COLORREF runColor);
  void UploadBitmap(const DWORD* pixels);
  void WriteQuad(float x, float y);
};
