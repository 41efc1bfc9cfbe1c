// LightWave object loading, generated in memory:
// - a cone of 60,000 triangles sharing its apex (a 1.4 MB file), read with a wide smoothing
//   angle and with none: the load times set side by side;
// - a flat fan of the same size, wide angle;
// - a tall cone of the same size, whose faces spread too widely to be smoothed at once;
// - 5 MB files of 1,023-corner polygons, on shared rings of points and scattered: the bytes of
//   the mesh data made for the GPU beside one 32-byte vertex per polygon corner.
// Times are processor seconds of this process, the best of a few runs.
//   bench_lwobject [TRIANGLES]

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "resources/LwoBuilder.h"
#include "resources/lwobject/LwGeometry.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

constexpr float kWideAngle = 2.0944f;  // 120 degrees

// Processor time of this process: the parse runs on one thread, and other work on the machine
// does not count against it.
double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of `runs` parses of the file, in seconds.
double ParseSeconds(const std::vector<std::uint8_t>& file, int runs) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const double start = Seconds();
    const auto object = ParseLwObject(file);
    best = std::min(best, Seconds() - start);
    if (!object) std::abort();
  }
  return best;
}

void BenchSmoothing(std::uint32_t triangles) {
  const auto flat = test::ConeFile({.triangles = triangles, .height = 0.5f, .smoothingAngle = 0.0f});
  const auto cone = test::ConeFile({.triangles = triangles, .height = 0.5f, .smoothingAngle = kWideAngle});
  const auto fan = test::ConeFile({.triangles = triangles, .height = 0.0f, .smoothingAngle = kWideAngle});
  const int runs = triangles > 20000 ? 1 : 3;
  const double flatSeconds = ParseSeconds(flat, 3);
  const double coneSeconds = ParseSeconds(cone, runs);
  const double fanSeconds = ParseSeconds(fan, runs);
  std::printf("cone of %u triangles (%.2f MB): smoothing angle 0: %.4f s, 120 degrees: %.4f s (%.1fx)\n",
              triangles, static_cast<double>(cone.size()) / 1e6, flatSeconds, coneSeconds,
              coneSeconds / flatSeconds);
  std::printf("flat fan of %u triangles, 120 degrees: %.4f s (%.1fx)\n", triangles, fanSeconds,
              fanSeconds / flatSeconds);
}

// A tall cone's faces spread too widely to be summed at once: its apex corners compare pairs
// until the object's allowance is spent.
void BenchSpreadFaces(std::uint32_t triangles) {
  const auto tall = test::ConeFile({.triangles = triangles, .height = 3.0f, .smoothingAngle = kWideAngle});
  const double start = Seconds();
  const auto object = ParseLwObject(tall);
  const double seconds = Seconds() - start;
  if (!object) std::abort();
  std::printf("tall cone of %u triangles, 120 degrees: %.4f s, %zu corners left unsmoothed\n", triangles,
              seconds, object->unsmoothedCorners);
}

// Polygons of `corners` corners, each a run of consecutive points scattered over a sphere and
// starting at its own place: no two corners of the file share a position and a normal.
std::vector<std::uint8_t> ScatteredPolygonsFile(std::uint32_t polygons, std::uint32_t corners) {
  std::vector<std::array<float, 3>> points;
  std::uint32_t random = 12345;
  const auto next = [&random] {
    random = random * 1664525u + 1013904223u;
    return static_cast<float>(random >> 8) / 8388608.0f - 1.0f;
  };
  for (std::uint32_t i = 0; i < 0xFF00u; ++i) points.push_back({next(), next(), next()});
  std::vector<std::vector<std::uint32_t>> faces(polygons);
  for (std::uint32_t p = 0; p < polygons; ++p) {
    const std::uint32_t start = (p * 7919u) % (0xFF00u - corners);
    for (std::uint32_t i = 0; i < corners; ++i) faces[p].push_back(start + i);
  }
  test::LwoBuilder builder;
  builder.PointList(points).FaceList(faces);
  return builder.Build();
}

void BenchLargePolygons(const char* name, const std::vector<std::uint8_t>& file, std::size_t corners) {
  const auto object = ParseLwObject(file);
  if (!object) std::abort();
  const double start = Seconds();
  const LwTriangleMesh mesh = MakeLwTriangleMesh(object->layers[0]);
  const double seconds = Seconds() - start;
  const std::size_t indexBytes = mesh.vertices.size() <= 65536 ? 2 : 4;
  const std::size_t meshBytes = mesh.vertices.size() * sizeof(LwVertex) + mesh.indices.size() * indexBytes;
  const double cornerBytes = static_cast<double>(corners * sizeof(LwVertex));
  std::printf("%s (%.2f MB file): mesh data %.1f MB (%.2fx one vertex per corner, %.1fx the file), "
              "made in %.3f s\n",
              name, static_cast<double>(file.size()) / 1e6, static_cast<double>(meshBytes) / 1e6,
              static_cast<double>(meshBytes) / cornerBytes,
              static_cast<double>(meshBytes) / static_cast<double>(file.size()), seconds);
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  const long triangles = argc > 1 ? std::atol(argv[1]) : 60000;
  const auto count = static_cast<std::uint32_t>(std::clamp(triangles, 3L, 65000L));
  orvane::BenchSmoothing(count);
  orvane::BenchSpreadFaces(count);
  orvane::BenchLargePolygons("2,500 polygons of 1,023 corners on 63 rings of points",
                             orvane::test::RingPolygonsFile(2500, 1023), 2500u * 1023u);
  orvane::BenchLargePolygons("2,500 polygons of 1,023 scattered corners",
                             orvane::ScatteredPolygonsFile(2500, 1023), 2500u * 1023u);
  return 0;
}
