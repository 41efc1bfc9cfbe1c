#include "resources/ResourceLoader.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "render/Adapter.h"
#include "render/CompileError.h"
#include "render/GpuResource.h"
#include "render/NameHash.h"
#include "render/ShaderPass.h"
#include "resources/DdsReader.h"
#include "resources/EmbeddedFiles.h"
#include "resources/FilePath.h"
#include "resources/ImageDecoder.h"
#include "resources/LoadFailures.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {

namespace {

constexpr std::array<std::string_view, 5> kStageExtensions = {".vs", ".hs", ".ds", ".gs", ".ps"};
static_assert(kStageExtensions.size() == kStagePixel + 1);

struct DxgiToFormat {
  std::uint32_t dxgi;
  FormatCode format;
};

// Formats the image decoder may report that a texture can be made of. Every one is stored as
// the file holds it: 8-bit colour files hold display-encoded colour in plain UNORM formats, so
// compositing reads the stored values, and the scene's shaders decode colour to linear light where
// they light it. Single-channel files are data (masks, roughness).
constexpr std::array kImageFormats = {
    DxgiToFormat{28, kFormatRGBA8},
    DxgiToFormat{56, kFormatR16},
    DxgiToFormat{61, kFormatR8},
    DxgiToFormat{87, kFormatBGRA8},
};
static_assert(kImageFormats.size() == 4);

// Formats of DDS files that a texture can be made of, each with its own meaning: a file that
// declares an sRGB format gets the sRGB texture (sampling decodes it), a plain UNORM one the plain
// texture, float data is linear.
constexpr std::array kDdsFormats = {
    DxgiToFormat{2, kFormatRGBA32F}, DxgiToFormat{71, kFormatBC1},     DxgiToFormat{72, kFormatBC1Srgb},
    DxgiToFormat{74, kFormatBC2},    DxgiToFormat{75, kFormatBC2Srgb}, DxgiToFormat{77, kFormatBC3},
    DxgiToFormat{78, kFormatBC3Srgb}, DxgiToFormat{87, kFormatBGRA8},
};
static_assert(kDdsFormats.size() == 8);

struct LoaderCaches {
  std::map<std::string, ShaderBlob, std::less<>> blobs;
  std::map<std::string, std::string, std::less<>> folderShaderKeys;  // file -> blob key
  std::map<std::uint32_t, GpuResource*> textures;
  std::map<std::uint32_t, std::unique_ptr<LwObject>> meshes;
  std::size_t fileReads = 0;
};

LoaderCaches& Caches() {
  static LoaderCaches caches;
  return caches;
}

template <std::size_t N>
FormatCode FormatFor(const std::array<DxgiToFormat, N>& table, std::uint32_t dxgi) {
  for (const DxgiToFormat& entry : table) {
    if (entry.dxgi == dxgi) return entry.format;
  }
  return kFormatNone;
}

std::optional<std::pair<ImageResult, FormatCode>> ReadTextureFile(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot);
  if (extension == ".png" || extension == ".jpg") {
    ++Caches().fileReads;
    ImageResult image = DecodeImage(name);
    const FormatCode format = FormatFor(kImageFormats, image.image.dxgiFormat);
    return std::make_pair(std::move(image), format);
  }
  if (extension == ".dds") {
    ++Caches().fileReads;
    ImageResult image = ReadDds(name);
    const FormatCode format = FormatFor(kDdsFormats, image.image.dxgiFormat);
    return std::make_pair(std::move(image), format);
  }
  return std::nullopt;
}

// The file of a stage: [shader directory] + key + the stage's extension.
std::string StagePath(std::int32_t stage, std::string_view key, bool noDirectory) {
  std::string path = noDirectory ? std::string() : std::string(kShaderDirectory);
  path += key;
  path += kStageExtensions[static_cast<std::size_t>(stage)];
  return path;
}

// Loads one stage and adds it to the pass. A stage that cannot be read or does not build is kept
// as a load failure under the name of its file.
bool AddStage(ShaderPass* pass, std::int32_t stage, const std::string& key, bool noDirectory) {
  const ShaderBlob* blob = LoadShaderStage(stage, key, noDirectory);
  if (!blob) {
    RecordLoadFailure({NormalizeDataPath(StagePath(stage, key, noDirectory)), 0, "cannot be read"});
    return false;
  }
  if (AddShader(pass, *blob)) return true;
  const CompileError error = ParseCompileError(LastCompilerMessage());
  RecordLoadFailure({blob->file, error.line, error.message});
  return false;
}

bool FileExists(std::string_view name) {
  std::error_code ignored;
  return std::filesystem::exists(ToNativePath(name), ignored);
}

// Why a texture file gave no texture, for the load failures.
std::string TextureFailure(std::string_view name, const std::optional<std::pair<ImageResult, FormatCode>>& read) {
  if (!read) return "not a .png, .jpg or .dds file";
  if (!read->first.Ok()) return FileExists(name) ? ImageErrorName(read->first.error) : "missing file";
  if (read->second == kFormatNone) return "pixel format without a texture format";
  return "a volume texture, not a 2D one";
}

}  // namespace

std::optional<std::int32_t> StageOfFile(std::string_view path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  for (std::size_t stage = 0; stage < kStageExtensions.size(); ++stage) {
    if (extension == kStageExtensions[stage]) return static_cast<std::int32_t>(stage);
  }
  return std::nullopt;
}

const ShaderBlob* LoadShaderStage(std::int32_t stage, std::string_view key, bool noDirectory) {
  LoaderCaches& caches = Caches();
  if (const auto hit = caches.blobs.find(key); hit != caches.blobs.end()) return &hit->second;
  if (stage < 0 || stage > kStagePixel) return nullptr;
  const std::string path = StagePath(stage, key, noDirectory);
  ++caches.fileReads;
  const auto bytes = ReadDataFile(path, EmbeddedShaderFiles());
  if (!bytes || bytes->empty()) return nullptr;
  std::error_code ignored;
  const std::string file = NormalizeDataPath(path);
  if (std::filesystem::is_regular_file(file, ignored)) caches.folderShaderKeys[file] = std::string(key);
  ShaderBlob blob;
  blob.size = bytes->size();
  blob.code.assign(bytes->begin(), bytes->end());
  blob.stage = stage;
  blob.file = file;
  return &caches.blobs.emplace(std::string(key), std::move(blob)).first->second;
}

bool LoadShaderPass(std::string_view name, const ShaderEntries& entries, ShaderPass* pass,
                    bool noDirectory) {
  pass->name = std::string(name.substr(name.find_last_of("/\\") + 1)) + ":" + (entries.pixel ? entries.pixel : "");
  const auto add = [&](std::int32_t stage, const char* entry) {
    return AddStage(pass, stage, std::string(name) + entry, noDirectory);
  };
  if (entries.vertex && !add(kStageVertex, entries.vertex)) return false;
  if (entries.hull && entries.domain && (!add(kStageHull, entries.hull) || !add(kStageDomain, entries.domain))) {
    return false;
  }
  if (entries.geometry && !add(kStageGeometry, entries.geometry)) return false;
  return !entries.pixel || add(kStagePixel, entries.pixel);
}

bool LoadShaderPassFromFile(Adapter* adapter, std::string_view fileName,
                            const ShaderEntries& entries, ShaderPass*& slot) {
  // Only the last path component's dots count, so "./x/glow.hlsl" keeps its folders.
  const std::size_t folder = fileName.find_last_of("/\\");
  const std::size_t start = folder == std::string_view::npos ? 0 : folder + 1;
  const std::size_t dot = fileName.find('.', start);
  const std::string_view name = fileName.substr(0, dot);
  ShaderPass* pass = CreateShaderPass(adapter);
  if (!LoadShaderPass(name, entries, pass, true)) {
    DestroyShaderPass(pass);
    return false;
  }
  if (slot) DestroyShaderPass(slot);
  slot = pass;
  return true;
}

GpuResource* LoadTexture(std::string_view name) {
  LoaderCaches& caches = Caches();
  const std::uint32_t key = NameHash(name);
  if (const auto hit = caches.textures.find(key); hit != caches.textures.end()) return hit->second;
  auto read = ReadTextureFile(name);
  const bool volume = read && read->first.image.dimension == ImageDimension::Texture3D && read->first.image.depth > 1;
  // The texture is two-dimensional: a volume's levels would not line up with its data.
  if (!read || !read->first.Ok() || read->second == kFormatNone || volume) {
    RecordLoadFailure({std::string(name), std::nullopt, TextureFailure(name, read)});
    return nullptr;
  }
  const DecodedImage& image = read->first.image;
  ResourceDesc desc;
  desc.flags = kResourceTexture | kUsageImmutable | kResourceShaderView;
  desc.format = read->second;
  desc.width = static_cast<std::uint32_t>(image.width);
  desc.height = static_cast<std::uint32_t>(image.height);
  desc.arraySize = static_cast<std::uint32_t>(image.arraySize);
  desc.mipLevels = static_cast<std::uint32_t>(image.mipLevels);
  GpuResource* texture = CreateResource(currentAdapter, desc, image.pixels.data());
  if (!texture) {
    RecordLoadFailure({std::string(name), std::nullopt, "the texture could not be made"});
    return nullptr;
  }
  caches.textures.emplace(key, texture);
  return texture;
}

const LwObject* LoadMesh(std::string_view name) {
  LoaderCaches& caches = Caches();
  const std::uint32_t key = NameHash(name);
  if (const auto hit = caches.meshes.find(key); hit != caches.meshes.end()) return hit->second.get();
  ++caches.fileReads;
  const LwObject* mesh = caches.meshes.emplace(key, LoadLwObjectFile(name)).first->second.get();
  if (!mesh) {
    RecordLoadFailure({std::string(name), std::nullopt,
                       FileExists(name) ? "not a LightWave object the reader can use" : "missing file"});
  }
  return mesh;
}

void ReleaseLoaderCaches() {
  LoaderCaches& caches = Caches();
  caches.blobs.clear();
  caches.folderShaderKeys.clear();
  for (auto& [key, texture] : caches.textures) DestroyResource(texture);
  caches.textures.clear();
  caches.meshes.clear();
  ClearLoadFailures();
}

std::vector<std::string> ShaderFilesFromFolder() {
  std::vector<std::string> files;
  for (const auto& [path, key] : Caches().folderShaderKeys) files.push_back(path);
  return files;
}

void ForgetShaderFile(std::string_view path) {
  LoaderCaches& caches = Caches();
  const auto file = caches.folderShaderKeys.find(NormalizeDataPath(path));
  if (file == caches.folderShaderKeys.end()) return;
  if (const auto blob = caches.blobs.find(file->second); blob != caches.blobs.end()) caches.blobs.erase(blob);
  caches.folderShaderKeys.erase(file);
}

std::size_t LoaderFileReads() { return Caches().fileReads; }

}  // namespace orvane
