/*
 * Draws a text with GDI into a 32-bit bitmap, converts that to a 4-4-4-4 texture and shows it as
 * two screen-space triangles. DrawText calls RenderText, which rasterises again on a changed text,
 * a changed colour or the rerender flag, and rewrites the vertices after that or when the position
 * moved. The memory device context is shared by the text objects and has to be set before anything
 * is rasterised or measured. InitDeviceObjects must store a device before RestoreDeviceObjects can
 * create the texture and vertex buffer.
 */
#include "core/services/TextTexture.h"

#include "world/LifecycleTrace.h"

#include <cstring>

using namespace TextTextureRules;

namespace {

HDC g_textMemoryDC = nullptr;
unsigned long g_rasterCount = 0;

constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kQuadBytes = 6 * sizeof(QuadVertex);

template <class T>
void ReleaseCom(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

}  // namespace

void CTextTexture::SetMemoryDC(HDC dc) { g_textMemoryDC = dc; }
HDC CTextTexture::GetMemoryDC() { return g_textMemoryDC; }
unsigned long CTextTexture::GetRasterCount() { return g_rasterCount; }

CTextTexture::CTextTexture(const char* face, int points, int flags, int outlineFlag,
                           DWORD width, DWORD height, int clipFlag, int rectFlag)
    : textureWidth(width), textureHeight(height), pointSize(points), fontFlags(flags),
      device(nullptr), texture(nullptr), vertexBuffer(nullptr), scale(1.0f),
      tu0(0), tv0(0), tu1(0), tv1(0), faceName{}, outline(outlineFlag), clip(clipFlag),
      useRect(rectFlag), text{}, quadX(0), quadY(0), color(0), rectTu0(0), rectTv0(0),
      rectTu1(0), rectTv1(0), clipWidth(0), rerender(0) {
  // CopyBounded writes its zero after the copied bytes, so the limit is one less than the array:
  // at most 79 bytes of name.
  CopyBounded(face, faceName, sizeof(faceName) - 1);
  TraceLifecycle("CTextTexture", "construct");
}

CTextTexture::~CTextTexture() {
  TraceLifecycle("CTextTexture", "destroy");
  ReleaseDeviceObjects();
}

HRESULT CTextTexture::InitDeviceObjects(IDirect3DDevice9* d3dDevice) {
  TraceLifecycle("CTextTexture", "InitDeviceObjects");
  device = d3dDevice;
  return S_OK;
}

HRESULT CTextTexture::RestoreDeviceObjects() {
  TraceLifecycle("CTextTexture", "RestoreDeviceObjects");
  if (device == nullptr) return E_FAIL;
  // Zeroed first: if the query fails, MaxTextureWidth stays 0 and FitTexture keeps the requested
  // size.
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  const TextureFit fit = FitTexture(textureWidth, textureHeight, caps.MaxTextureWidth);
  scale = fit.scale;
  textureWidth = fit.width;
  textureHeight = fit.height;

  // Released first, because a repeated restore would otherwise overwrite the pointer and leak the
  // texture.
  ReleaseCom(texture);
  HRESULT hr = device->CreateTexture(textureWidth, textureHeight, 1, 0, D3DFMT_A4R4G4B4,
                                     D3DPOOL_MANAGED, &texture, nullptr);
  if (FAILED(hr)) return hr;
  ReleaseCom(vertexBuffer);
  hr = device->CreateVertexBuffer(kQuadBytes, D3DUSAGE_WRITEONLY, kTextFvf, D3DPOOL_MANAGED,
                                  &vertexBuffer, nullptr);
  if (FAILED(hr)) return hr;

  // InvalidateDeviceObjects leaves text and color alone, so the new texture can be filled from
  // them. The flag is needed because RenderText would find both unchanged and skip the work. The
  // next draw moves the quad from 0, 0 to its place.
  if (text[0] != '\0') {
    rerender = 1;
    RenderText(0.0f, 0.0f, text, color);
  }
  return S_OK;
}

HRESULT CTextTexture::InvalidateDeviceObjects() {
  TraceLifecycle("CTextTexture", "InvalidateDeviceObjects");
  ReleaseDeviceObjects();
  return S_OK;
}

// Releases no texture or vertex buffer; InvalidateDeviceObjects, Destroy and the destructor do
// that.
HRESULT CTextTexture::DeleteDeviceObjects() {
  TraceLifecycle("CTextTexture", "DeleteDeviceObjects");
  ForgetDevice();
  return S_OK;
}

void CTextTexture::Destroy() {
  ReleaseDeviceObjects();
  ForgetDevice();
}

void CTextTexture::ReleaseDeviceObjects() {
  ReleaseCom(vertexBuffer);
  ReleaseCom(texture);
}

void CTextTexture::ForgetDevice() {
  device = nullptr;
  faceName[0] = '\0';
  // With an empty text, a later RestoreDeviceObjects creates the objects but renders nothing.
  text[0] = '\0';
}

// Stores texture coordinates that replace the computed ones when useRect is set. They reach the
// vertices at the next WriteQuad, which needs a new position or a new rasterisation.
void CTextTexture::SetRect(float left, float top, float right, float bottom) {
  rectTu0 = left;
  rectTv0 = top;
  rectTu1 = right;
  rectTv1 = bottom;
}

HFONT CTextTexture::CreateTextFont(HDC dc) const {
  const int height = FontHeight(pointSize, GetDeviceCaps(dc, LOGPIXELSY), scale);
  // A negative height asks GDI for the character height, without internal leading; a positive one
  // would mean the cell height.
  return CreateFontA(-height, 0, 0, 0, (fontFlags & 1) ? FW_BOLD : FW_DONTCARE,
                     (fontFlags & 2) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH,
                     faceName);
}

HRESULT CTextTexture::RenderText(float x, float y, const char* newText, DWORD newColor) {
  // Texts longer than the stored buffer are cut to it, so the comparison and the
  // rendering both see the same bytes.
  char incoming[sizeof(text)];
  CopyBounded(newText, incoming, kMaxTextBytes);

  bool rendered = false;
  if (std::strcmp(incoming, text) != 0 || newColor != color || rerender != 0) {
    color = newColor;
    if (rerender == 0) std::memcpy(text, incoming, sizeof(text));
    rerender = 0;
    const HRESULT hr = Rasterize();
    if (FAILED(hr)) return hr;
    rendered = true;
  }
  // A move alone costs just a vertex rewrite. A new rasterisation needs one too, since the text's
  // extent in the texture may have changed.
  if ((x != quadX || y != quadY || rendered) && vertexBuffer != nullptr) WriteQuad(x, y);
  return S_OK;
}

// The outline is four copies one pixel left, above, right and below the final text at penX + 1, 1.
// The background must be transparent, or each copy would paint its box over the previous ones. The
// fill comes last so that it covers the middle.
void CTextTexture::DrawRun(HDC dc, int penX, const char* run, int length, COLORREF runColor) {
  if (length <= 0) return;
  if (outline == 1) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kOutlineColor);
    TextOutA(dc, penX, 1, run, length);
    TextOutA(dc, penX + 1, 0, run, length);
    TextOutA(dc, penX + 2, 1, run, length);
    TextOutA(dc, penX + 1, 2, run, length);
  }
  SetTextColor(dc, runColor);
  TextOutA(dc, penX + 1, 1, run, length);
}

HRESULT CTextTexture::Rasterize() {
  HDC dc = g_textMemoryDC;
  if (dc == nullptr) return E_FAIL;
  ++g_rasterCount;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(textureWidth);
  // Row 0 is then the top line, as in the texture, so UploadBitmap can copy rows in order. At 32
  // bits a pixel the rows have no padding.
  info.bmiHeader.biHeight = -static_cast<LONG>(textureHeight);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr) {
    if (dib != nullptr) DeleteObject(dib);
    return E_FAIL;
  }
  SetMapMode(dc, MM_TEXT);
  HFONT font = CreateTextFont(dc);
  if (font == nullptr) {
    DeleteObject(dib);
    return E_FAIL;
  }
  // The old objects are kept because GDI can't properly delete a bitmap or font that is still
  // selected, and the context is shared with other texts.
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldBkMode = GetBkMode(dc);

  const int length = static_cast<int>(std::strlen(text));
  // This extent counts the bytes of colour escapes as characters; visibleSize below leaves them
  // out. ComputeTexRect takes both.
  SIZE full{0, 0};
  GetTextExtentPoint32A(dc, text, length, &full);
  SetBkColor(dc, RGB(0, 0, 0));
  SetTextAlign(dc, TA_LEFT | TA_TOP);

  // Each run but the last is ended by a two-byte escape, so n bytes give at most n / 2 + 1 runs: 6
  // bytes hold at most 3 escapes and 4 runs. SplitColorRuns therefore never has to drop one here.
  ColorRun runs[kMaxTextBytes / 2 + 2];
  const size_t runCount = SplitColorRuns(text, static_cast<size_t>(length), color, runs,
                                         sizeof(runs) / sizeof(runs[0]));
  int penX = 0;
  for (size_t i = 0; i < runCount; ++i) {
    const int runLength = static_cast<int>(runs[i].length);
    const char* run = text + runs[i].start;
    DrawRun(dc, penX, run, runLength, runs[i].color);
    // Two escapes in a row leave an empty run, which takes no width.
    if (runLength > 0) {
      SIZE runSize{0, 0};
      GetTextExtentPoint32A(dc, run, runLength, &runSize);
      penX += runSize.cx;
    }
  }

  char visible[sizeof(text)];
  const size_t visibleLength = StripColorEscapes(text, visible, sizeof(visible));
  SIZE visibleSize{0, 0};
  GetTextExtentPoint32A(dc, visible, static_cast<int>(visibleLength), &visibleSize);
  const TexRect rect = ComputeTexRect(full.cx, full.cy, visibleSize.cx, textureWidth,
                                      textureHeight, clip != 0, clipWidth);
  tu0 = rect.tu0;
  tv0 = rect.tv0;
  tu1 = rect.tu1;
  tv1 = rect.tv1;

  // GDI may still hold drawing calls in its batch; they must be finished before the bitmap's
  // memory is read directly.
  GdiFlush();
  // Without a texture the text and its coordinates are still stored, and RestoreDeviceObjects
  // renders again once it has created one.
  if (texture != nullptr) UploadBitmap(static_cast<const DWORD*>(bits));

  // Undoes the transparent mode DrawRun may have set, so it doesn't carry over to the next user of
  // the context.
  SetBkMode(dc, oldBkMode);
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(dib);
  DeleteObject(font);
  return S_OK;
}

void CTextTexture::UploadBitmap(const DWORD* pixels) {
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return;
  auto* dest = static_cast<BYTE*>(locked.pBits);
  for (DWORD row = 0; row < textureHeight; ++row) {
    // Source rows advance by textureWidth pixels, but destination rows by Pitch bytes, which can
    // be more than textureWidth * 2.
    ConvertRow(reinterpret_cast<const uint32_t*>(pixels) + row * textureWidth,
               reinterpret_cast<uint16_t*>(dest + row * locked.Pitch), textureWidth);
  }
  texture->UnlockRect(0);
}

void CTextTexture::WriteQuad(float x, float y) {
  quadX = x;
  quadY = y;
  const TexRect rect = useRect ? TexRect{rectTu0, rectTv0, rectTu1, rectTv1}
                               : TexRect{tu0, tv0, tu1, tv1};
  QuadVertex quad[6];
  BuildQuad(x, y, rect, textureWidth, textureHeight, scale, quad);
  void* dest = nullptr;
  if (FAILED(vertexBuffer->Lock(0, kQuadBytes, &dest, 0))) return;
  std::memcpy(dest, quad, kQuadBytes);
  vertexBuffer->Unlock();
}

// The blend, alpha-test and stage states every text quad draws with: a text object's own
// draw and the name tags' shared atlas both set them.
void SetTextDrawStates(IDirect3DDevice9* d) {
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // Four-bit alpha widens in steps of 17, so the lowest non-zero value, 17, passes this test and
  // just the fully transparent texels are dropped.
  d->SetRenderState(D3DRS_ALPHAREF, 8);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  d->SetRenderState(D3DRS_CLIPPING, TRUE);
  d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
  d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Colour and alpha come from the texture alone, since the text colour is already drawn into it.
  // This is why BuildQuad can leave the vertex colour at 0.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void SetTextPointSampling(IDirect3DDevice9* d, bool point) {
  const DWORD filter = point ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, point ? D3DTEXF_NONE : D3DTEXF_LINEAR);
}

HRESULT CTextTexture::DrawText(float x, float y, DWORD drawColor, const char* drawText,
                               DWORD flags) {
  if (device == nullptr) return E_FAIL;
  // An empty text draws nothing and leaves the stored text and texture as they were, so the
  // earlier text can return without being rasterised.
  if (drawText == nullptr || drawText[0] == '\0') return S_OK;
  if (FAILED(RenderText(x, y, drawText, drawColor))) return E_FAIL;
  if (texture == nullptr || vertexBuffer == nullptr) return E_FAIL;

  IDirect3DDevice9* d = device;
  SetTextDrawStates(d);
  const bool point = (flags & kPointSampling) != 0;
  if (point) SetTextPointSampling(d, true);

  d->SetTexture(0, texture);
  d->SetFVF(kTextFvf);
  d->SetVertexShader(nullptr);
  d->SetStreamSource(0, vertexBuffer, 0, sizeof(QuadVertex));
  d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);

  // Sets the linear filters outright; the filters in effect before the call aren't saved.
  if (point) SetTextPointSampling(d, false);
  return S_OK;
}

// Measures with the same font and scale as Rasterize but without escapes, and leaves the stored
// text alone. The size is zero without a context or font. A font is created and deleted on each
// successful call, and text beyond kMaxExtentBytes visible bytes isn't counted.
SIZE CTextTexture::GetTextExtent(const char* measured) {
  SIZE size{0, 0};
  HDC dc = g_textMemoryDC;
  if (dc == nullptr) return size;
  HFONT font = CreateTextFont(dc);
  if (font == nullptr) return size;
  char visible[kMaxExtentBytes + 1];
  const size_t length = StripColorEscapes(measured, visible, sizeof(visible));
  HGDIOBJ oldFont = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, visible, static_cast<int>(length), &size);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  return size;
}
