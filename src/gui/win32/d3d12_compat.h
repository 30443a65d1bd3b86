// What MinGW-w64's Direct3D 12 headers lack and Dear ImGui's DX12 backend
// uses: the pointer type of D3D12SerializeRootSignature, which the backend
// looks up in d3d12.dll at run time.
#pragma once

#include <d3d12.h>

typedef HRESULT(WINAPI* PFN_D3D12_SERIALIZE_ROOT_SIGNATURE)(const D3D12_ROOT_SIGNATURE_DESC* root_signature_desc,
                                                            D3D_ROOT_SIGNATURE_VERSION version, ID3DBlob** blob,
                                                            ID3DBlob** error_blob);
