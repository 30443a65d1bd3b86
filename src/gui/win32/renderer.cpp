#include "gui/win32/renderer.h"

#include <d3d12.h>
#include <dxgi1_4.h>
#include <imgui.h>
#include <imgui_impl_dx12.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "text/utf.h"

using Microsoft::WRL::ComPtr;

namespace zv::gui::win32 {

namespace {

constexpr UINT kBackBuffers = 2;
// Shader-visible texture views: slot 0 holds the font atlas, the others the
// application's textures.
constexpr UINT kSrvSlots = 64;
constexpr DXGI_FORMAT kFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
// What shows where the application paints nothing.
constexpr float kClearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The longest wait for the GPU: a hung device must not hang the window.
constexpr DWORD kGpuWaitMs = 5000;

std::string failure(std::string_view what, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return "Direct3D 12: " + std::string(what) + " (" + code + ")";
}

bool device_lost(HRESULT hr) {
  return hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET || hr == DXGI_ERROR_DEVICE_HUNG ||
         hr == DXGI_ERROR_DRIVER_INTERNAL_ERROR;
}

std::string adapter_name(const wchar_t* description) {
  const auto* units = reinterpret_cast<const char16_t*>(description);
  size_t length = 0;
  while (length < 128 && units[length] != u'\0') ++length;
  return wtf8_from_wide(std::u16string_view(units, length));
}

void transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                D3D12_RESOURCE_STATES after) {
  D3D12_RESOURCE_BARRIER barrier{};
  barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
  barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
  barrier.Transition.pResource = resource;
  barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
  barrier.Transition.StateBefore = before;
  barrier.Transition.StateAfter = after;
  list->ResourceBarrier(1, &barrier);
}

D3D12_RESOURCE_DESC resource_desc(D3D12_RESOURCE_DIMENSION dimension, UINT64 width, UINT height, DXGI_FORMAT format,
                                  D3D12_TEXTURE_LAYOUT layout) {
  D3D12_RESOURCE_DESC desc{};
  desc.Dimension = dimension;
  desc.Width = width;
  desc.Height = height;
  desc.DepthOrArraySize = 1;
  desc.MipLevels = 1;
  desc.Format = format;
  desc.SampleDesc.Count = 1;
  desc.Layout = layout;
  return desc;
}

}  // namespace

struct Renderer::Device {
  ComPtr<IDXGIFactory4> factory;
  ComPtr<ID3D12Device> device;
  ComPtr<ID3D12CommandQueue> queue;
  ComPtr<ID3D12CommandAllocator> allocator;
  ComPtr<ID3D12GraphicsCommandList> list;
  ComPtr<ID3D12Fence> fence;
  HANDLE fence_event = nullptr;
  UINT64 fence_value = 0;
  ComPtr<ID3D12DescriptorHeap> rtv_heap;
  ComPtr<ID3D12DescriptorHeap> srv_heap;
  UINT rtv_size = 0;
  UINT srv_size = 0;
  ComPtr<IDXGISwapChain3> swap_chain;
  ComPtr<ID3D12Resource> back_buffers[kBackBuffers];
  std::vector<ComPtr<ID3D12Resource>> textures;  // slot i + 1

  ~Device() {
    wait_idle();
    if (fence_event) CloseHandle(fence_event);
  }

  // Waits until the GPU has done everything asked of it so far. Every frame
  // ends with this, so one set of frame resources serves every frame.
  void wait_idle() {
    if (!queue || !fence || !fence_event) return;
    const UINT64 value = ++fence_value;
    if (FAILED(queue->Signal(fence.Get(), value))) return;
    // A removed device reports every value as reached.
    if (fence->GetCompletedValue() < value && SUCCEEDED(fence->SetEventOnCompletion(value, fence_event))) {
      WaitForSingleObject(fence_event, kGpuWaitMs);
    }
  }

  D3D12_CPU_DESCRIPTOR_HANDLE rtv(UINT index) const {
    D3D12_CPU_DESCRIPTOR_HANDLE h = rtv_heap->GetCPUDescriptorHandleForHeapStart();
    h.ptr += static_cast<SIZE_T>(index) * rtv_size;
    return h;
  }
  D3D12_CPU_DESCRIPTOR_HANDLE srv_cpu(UINT slot) const {
    D3D12_CPU_DESCRIPTOR_HANDLE h = srv_heap->GetCPUDescriptorHandleForHeapStart();
    h.ptr += static_cast<SIZE_T>(slot) * srv_size;
    return h;
  }
  D3D12_GPU_DESCRIPTOR_HANDLE srv_gpu(UINT slot) const {
    D3D12_GPU_DESCRIPTOR_HANDLE h = srv_heap->GetGPUDescriptorHandleForHeapStart();
    h.ptr += static_cast<UINT64>(slot) * srv_size;
    return h;
  }

  HRESULT make_back_buffers() {
    for (UINT i = 0; i < kBackBuffers; ++i) {
      if (HRESULT hr = swap_chain->GetBuffer(i, IID_PPV_ARGS(&back_buffers[i])); FAILED(hr)) return hr;
      device->CreateRenderTargetView(back_buffers[i].Get(), nullptr, rtv(i));
    }
    return S_OK;
  }
  void release_back_buffers() {
    for (auto& b : back_buffers) b.Reset();
  }

  // A texture of premultiplied RGBA pixels in the view slot, copied through
  // an upload buffer.
  HRESULT upload(int width, int height, const uint8_t* rgba, UINT slot, ComPtr<ID3D12Resource>& out) {
    D3D12_HEAP_PROPERTIES heap{};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    const D3D12_RESOURCE_DESC desc = resource_desc(D3D12_RESOURCE_DIMENSION_TEXTURE2D, static_cast<UINT64>(width),
                                                   static_cast<UINT>(height), kFormat, D3D12_TEXTURE_LAYOUT_UNKNOWN);
    ComPtr<ID3D12Resource> texture;
    if (HRESULT hr = device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST,
                                                     nullptr, IID_PPV_ARGS(&texture));
        FAILED(hr)) {
      return hr;
    }
    const UINT row = static_cast<UINT>(width) * 4;
    const UINT pitch = (row + D3D12_TEXTURE_DATA_PITCH_ALIGNMENT - 1) & ~(D3D12_TEXTURE_DATA_PITCH_ALIGNMENT - 1);
    heap.Type = D3D12_HEAP_TYPE_UPLOAD;
    const D3D12_RESOURCE_DESC buffer =
        resource_desc(D3D12_RESOURCE_DIMENSION_BUFFER, static_cast<UINT64>(pitch) * static_cast<UINT64>(height), 1,
                      DXGI_FORMAT_UNKNOWN, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    ComPtr<ID3D12Resource> staging;
    if (HRESULT hr = device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &buffer,
                                                     D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, IID_PPV_ARGS(&staging));
        FAILED(hr)) {
      return hr;
    }
    void* mapped = nullptr;
    const D3D12_RANGE range{0, static_cast<SIZE_T>(buffer.Width)};
    if (HRESULT hr = staging->Map(0, &range, &mapped); FAILED(hr)) return hr;
    for (int y = 0; y < height; ++y) {
      std::memcpy(static_cast<uint8_t*>(mapped) + static_cast<size_t>(y) * pitch,
                  rgba + static_cast<size_t>(y) * row, row);
    }
    staging->Unmap(0, &range);

    D3D12_TEXTURE_COPY_LOCATION from{};
    from.pResource = staging.Get();
    from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    from.PlacedFootprint.Footprint.Format = kFormat;
    from.PlacedFootprint.Footprint.Width = static_cast<UINT>(width);
    from.PlacedFootprint.Footprint.Height = static_cast<UINT>(height);
    from.PlacedFootprint.Footprint.Depth = 1;
    from.PlacedFootprint.Footprint.RowPitch = pitch;
    D3D12_TEXTURE_COPY_LOCATION to{};
    to.pResource = texture.Get();
    to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    if (HRESULT hr = allocator->Reset(); FAILED(hr)) return hr;
    if (HRESULT hr = list->Reset(allocator.Get(), nullptr); FAILED(hr)) return hr;
    list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
    transition(list.Get(), texture.Get(), D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    if (HRESULT hr = list->Close(); FAILED(hr)) return hr;
    ID3D12CommandList* lists[] = {list.Get()};
    queue->ExecuteCommandLists(1, lists);
    wait_idle();  // the staging buffer goes when this returns

    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = kFormat;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Texture2D.MipLevels = 1;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    device->CreateShaderResourceView(texture.Get(), &view, srv_cpu(slot));
    out = std::move(texture);
    return S_OK;
  }
};

Renderer::Renderer(std::shared_ptr<const AdapterChooser> chooser) : chooser_(std::move(chooser)) {}

Renderer::~Renderer() { release_device(); }

std::optional<std::string> Renderer::create(HWND window, UINT width, UINT height) {
  window_ = window;
  width_ = std::max<UINT>(width, 1);
  height_ = std::max<UINT>(height, 1);
  if (auto error = create_device()) return error;
  Device& d = *device_;
  ImGui_ImplDX12_Init(d.device.Get(), 1, kFormat, d.srv_heap.Get(), d.srv_cpu(0), d.srv_gpu(0));
  backend_ = true;
  if (!ImGui_ImplDX12_CreateDeviceObjects()) {
    release_device();
    return std::string("Direct3D 12: the drawing pipeline could not be created");
  }
  return std::nullopt;
}

std::optional<std::string> Renderer::create_device() {
  auto d = std::make_unique<Device>();
  if (HRESULT hr = CreateDXGIFactory1(IID_PPV_ARGS(&d->factory)); FAILED(hr)) return failure("DXGI factory", hr);

  // The adapters that can run Direct3D 12, in the system's order: each one's
  // device is made to find out, and the chosen one's is kept.
  std::vector<ComPtr<ID3D12Device>> devices;
  std::vector<GraphicsAdapter> listed;
  for (UINT i = 0;; ++i) {
    ComPtr<IDXGIAdapter1> adapter;
    if (d->factory->EnumAdapters1(i, &adapter) == DXGI_ERROR_NOT_FOUND) break;
    DXGI_ADAPTER_DESC1 desc{};
    if (FAILED(adapter->GetDesc1(&desc))) continue;
    ComPtr<ID3D12Device> device;
    if (FAILED(D3D12CreateDevice(adapter.Get(), D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(&device)))) continue;
    listed.push_back({adapter_name(desc.Description), (desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0});
    devices.push_back(std::move(device));
  }
  AdapterChooser::Choice choice;
  if (chooser_) {
    choice = chooser_->choose(listed);
  } else if (!listed.empty()) {
    choice.index = 0;
  }
  if (!choice.index || *choice.index >= devices.size()) {
    return choice.error.empty() ? std::string("Direct3D 12: no adapter") : choice.error;
  }
  d->device = std::move(devices[*choice.index]);
  devices.clear();

  D3D12_COMMAND_QUEUE_DESC queue{};
  queue.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
  if (HRESULT hr = d->device->CreateCommandQueue(&queue, IID_PPV_ARGS(&d->queue)); FAILED(hr)) {
    return failure("command queue", hr);
  }
  D3D12_DESCRIPTOR_HEAP_DESC rtv{};
  rtv.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
  rtv.NumDescriptors = kBackBuffers;
  if (HRESULT hr = d->device->CreateDescriptorHeap(&rtv, IID_PPV_ARGS(&d->rtv_heap)); FAILED(hr)) {
    return failure("render target views", hr);
  }
  d->rtv_size = d->device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
  D3D12_DESCRIPTOR_HEAP_DESC srv{};
  srv.Type = D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV;
  srv.NumDescriptors = kSrvSlots;
  srv.Flags = D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
  if (HRESULT hr = d->device->CreateDescriptorHeap(&srv, IID_PPV_ARGS(&d->srv_heap)); FAILED(hr)) {
    return failure("texture views", hr);
  }
  d->srv_size = d->device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
  if (HRESULT hr = d->device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&d->allocator));
      FAILED(hr)) {
    return failure("command allocator", hr);
  }
  if (HRESULT hr = d->device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, d->allocator.Get(), nullptr,
                                                IID_PPV_ARGS(&d->list));
      FAILED(hr)) {
    return failure("command list", hr);
  }
  d->list->Close();
  if (HRESULT hr = d->device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&d->fence)); FAILED(hr)) {
    return failure("fence", hr);
  }
  d->fence_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!d->fence_event) return failure("fence event", HRESULT_FROM_WIN32(GetLastError()));

  // Flip model, with the window's size given: a swap chain left to find the
  // size itself may see 0 x 0 (Wine's Vulkan layer aborts on that).
  DXGI_SWAP_CHAIN_DESC1 chain{};
  chain.Width = width_;
  chain.Height = height_;
  chain.Format = kFormat;
  chain.SampleDesc.Count = 1;
  chain.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  chain.BufferCount = kBackBuffers;
  chain.Scaling = DXGI_SCALING_STRETCH;
  chain.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
  chain.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
  ComPtr<IDXGISwapChain1> chain1;
  if (HRESULT hr = d->factory->CreateSwapChainForHwnd(d->queue.Get(), window_, &chain, nullptr, nullptr, &chain1);
      FAILED(hr)) {
    return failure("the swap chain could not be created", hr);
  }
  if (HRESULT hr = chain1.As(&d->swap_chain); FAILED(hr)) return failure("the swap chain could not be created", hr);
  d->factory->MakeWindowAssociation(window_, DXGI_MWA_NO_ALT_ENTER);
  if (HRESULT hr = d->make_back_buffers(); FAILED(hr)) return failure("back buffers", hr);
  device_ = std::move(d);
  return std::nullopt;
}

void Renderer::release_device() {
  if (device_) device_->wait_idle();
  if (backend_) {
    ImGui_ImplDX12_Shutdown();
    backend_ = false;
  }
  device_.reset();
}

bool Renderer::recreate_device() {
  release_device();
  if (create_device()) {
    lost_ = true;  // tried again at the next frame
    return false;
  }
  Device& d = *device_;
  ImGui_ImplDX12_Init(d.device.Get(), 1, kFormat, d.srv_heap.Get(), d.srv_cpu(0), d.srv_gpu(0));
  backend_ = true;
  if (!ImGui_ImplDX12_CreateDeviceObjects()) {
    release_device();
    lost_ = true;
    return false;
  }
  // The application keeps the textures it was given: the same pictures, in
  // the same slots, under the identities it holds.
  for (size_t i = 0; i < textures_.size(); ++i) {
    TextureCopy& t = textures_[i];
    const UINT slot = static_cast<UINT>(i + 1);
    ComPtr<ID3D12Resource> resource;
    if (FAILED(d.upload(t.width, t.height, t.rgba.data(), slot, resource))) {
      release_device();
      lost_ = true;
      return false;
    }
    d.textures.push_back(std::move(resource));
    t.current = reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(d.srv_gpu(slot).ptr));
  }
  lost_ = false;
  ++recoveries_;
  return true;
}

void Renderer::fonts_changed() {
  if (!device_ || !backend_) return;
  device_->wait_idle();
  ImGui_ImplDX12_InvalidateDeviceObjects();
}

void Renderer::new_frame() {
  if (lost_ && !recreate_device()) return;
  if (backend_) ImGui_ImplDX12_NewFrame();
}

void Renderer::remap_textures(ImDrawData* draw_data) const {
  bool moved = false;
  for (const TextureCopy& t : textures_) moved = moved || t.given != t.current;
  if (!moved) return;
  for (int n = 0; n < draw_data->CmdListsCount; ++n) {
    for (ImDrawCmd& cmd : draw_data->CmdLists[n]->CmdBuffer) {
      for (const TextureCopy& t : textures_) {
        if (cmd.TextureId == t.given) {
          cmd.TextureId = t.current;
          break;
        }
      }
    }
  }
}

void Renderer::render(ImDrawData* draw_data) {
  if (!device_ || lost_ || !draw_data) return;
  Device& d = *device_;
  remap_textures(draw_data);
  const UINT index = d.swap_chain->GetCurrentBackBufferIndex();
  ID3D12Resource* target = d.back_buffers[index].Get();
  d.allocator->Reset();
  d.list->Reset(d.allocator.Get(), nullptr);
  transition(d.list.Get(), target, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
  const D3D12_CPU_DESCRIPTOR_HANDLE rtv = d.rtv(index);
  d.list->ClearRenderTargetView(rtv, kClearColour, 0, nullptr);
  d.list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
  ID3D12DescriptorHeap* heaps[] = {d.srv_heap.Get()};
  d.list->SetDescriptorHeaps(1, heaps);
  ImGui_ImplDX12_RenderDrawData(draw_data, d.list.Get());
  transition(d.list.Get(), target, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
  d.list->Close();
  ID3D12CommandList* lists[] = {d.list.Get()};
  d.queue->ExecuteCommandLists(1, lists);
  const HRESULT hr = d.swap_chain->Present(1, 0);
  if (device_lost(hr) || device_lost(d.device->GetDeviceRemovedReason())) {
    lost_ = true;
    recreate_device();
    return;
  }
  ++presents_;
  d.wait_idle();
}

void Renderer::resize(UINT width, UINT height) {
  if (width == 0 || height == 0) return;  // minimised: the buffers stay
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (!device_ || lost_) return;  // a new device gets the new size
  Device& d = *device_;
  d.wait_idle();
  d.release_back_buffers();
  HRESULT hr = d.swap_chain->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0);
  if (SUCCEEDED(hr)) hr = d.make_back_buffers();
  if (FAILED(hr)) {
    // Lost or refused: a device made again starts with the right size.
    lost_ = true;
    recreate_device();
  }
}

Texture Renderer::create_texture(int width, int height, std::span<const uint8_t> rgba) {
  if (!device_ || lost_ || width <= 0 || height <= 0) return {};
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return {};
  const UINT slot = static_cast<UINT>(textures_.size() + 1);
  if (slot >= kSrvSlots) return {};
  Device& d = *device_;
  ComPtr<ID3D12Resource> resource;
  if (FAILED(d.upload(width, height, rgba.data(), slot, resource))) return {};
  d.textures.push_back(std::move(resource));
  const auto id = reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(d.srv_gpu(slot).ptr));
  textures_.push_back({id, id, width, height, std::vector<uint8_t>(rgba.begin(), rgba.end())});
  return {id, width, height};
}

}  // namespace zv::gui::win32
