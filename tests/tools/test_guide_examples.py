"""The guides' examples do what the guides say, rendered by the built program on llvmpipe:
the pipeline recipe of docs/operators.md shows a lit floor under a lit ball; the smallest
ray-marching graph of docs/shaders.md shows a lit sphere; the guide's CameraRay() finds the same
pixels as the matrix method of examples/raymarching, inside an Image smaller than the window; and
an ImageShader gets an Image of its own before it meets a Blend."""

import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from support import PROGRAM, ROOT, needs_program, read_png

FENCE = re.compile(r"^```([^\n]*)\n(.*?)^```$", re.S | re.M)
MUSIC = ROOT / "examples" / "first-light" / "music.ogg"
MARCH_SHADERS = ROOT / "examples" / "raymarching" / "shaders"


def blocks(guide, info):
    text = (ROOT / "docs" / guide).read_text(encoding="utf-8")
    return [match[2] for match in FENCE.finditer(text) if match[1].strip() == info]


def render(folder, size="64x36"):
    """The first frame of the demo in `folder`, at one second."""
    out = Path(folder) / "frames"
    result = subprocess.run([PROGRAM, str(folder), "--render", str(out), "--size", size, "--from", "1", "--to",
                             "1.01"], capture_output=True, text=True, check=False, timeout=240)
    assert result.returncode == 0, result.stderr
    return read_png(sorted(out.glob("*.png"))[0])


def brightness(pixel):
    return (pixel[0] + pixel[1] + pixel[2]) / (3 * 255)


def lit_pixels(rows, threshold=0.05):
    return [(x, y) for y, row in enumerate(rows) for x, pixel in enumerate(row) if brightness(pixel) > threshold]


@needs_program
class GuideExamplesTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="orvane-guide-"))
        self.addCleanup(shutil.rmtree, self.folder)
        shutil.copy(MUSIC, self.folder / "music.ogg")

    def recipe_floor(self, recipe):
        """The mean brightness of the floor in front of the camera, and the ball's brightest pixel."""
        exec(compile(recipe.replace('"demo.opr"', repr(str(self.folder / "demo.opr"))), "recipe", "exec"), {})
        width, height, rows = render(self.folder)
        floor = [rows[y][x] for y in range(height - 6, height) for x in range(width // 4, 3 * width // 4)]
        # The ball stands on the floor in the middle, above the horizon.
        ball = [rows[y][width // 2] for y in range(0, height // 3)]
        return sum(map(brightness, floor)) / len(floor), max(map(brightness, ball))

    def test_the_pipeline_recipe_lights_the_floor_and_the_ball(self):
        (recipe,) = [block for block in blocks("operators.md", "python") if "LightPass" in block]
        floor, ball = self.recipe_floor(recipe)
        self.assertGreater(floor, 0.2, "the floor is not lit")
        self.assertGreater(ball, 0.3, "no lit ball")
        # As the DirLight's description warns: its default direction travels upwards, away from
        # the floor, which is then black (there is no ambient light).
        default_light = re.sub(r'demo.add\("DirLight", [^)]*\)', 'demo.add("DirLight")', recipe)
        self.assertNotEqual(default_light, recipe)
        floor, ball = self.recipe_floor(default_light)
        self.assertLess(floor, 0.01, "a floor under the default DirLight is lit")

    def test_the_smallest_ray_marching_graph_shows_a_lit_sphere(self):
        (document,) = [block for block in blocks("shaders.md", "opr") if "RayMarching" in block]
        (self.folder / "demo.opr").write_text(document, encoding="utf-8")
        shutil.copytree(MARCH_SHADERS, self.folder / "shaders")
        width, height, rows = render(self.folder)
        self.assertGreater(brightness(rows[height // 2][width // 2]), 0.05, "nothing at the centre")
        for corner in (rows[0][0], rows[0][-1], rows[-1][0], rows[-1][-1]):
            self.assertLess(brightness(corner), 0.01, "the sphere fills the picture")

    def march_in_an_image(self, pixel_shader):
        """A sphere of radius 1 at (1, 1, 0) seen by a camera, marched into a 96x48 Image."""
        shaders = self.folder / "shaders"
        shaders.mkdir(exist_ok=True)
        shutil.copy(MARCH_SHADERS / "blobVS.vs", shaders / "marchVS.vs")
        (shaders / "marchPS.ps").write_text(pixel_shader, encoding="utf-8")
        import sys
        sys.path.insert(0, str(ROOT / "tools"))
        from orvane_author import Demo
        demo = Demo(music="music.ogg")
        march = demo.add("RayMarching", Filepath="shaders/march.glsl", Param1_X=1, Param1_Y=1, Param1_Z=0,
                         Param1_W=1, Param2_X=0)
        light = demo.connect(march, demo.add("DirLight", Direction_X=0.2, Direction_Y=1, Direction_Z=-0.3),
                             "InScene")
        camera = demo.connect(light, demo.add("Camera", Position_X=0.5, Position_Y=0.5, Position_Z=-7,
                                              Direction_X=0.05, Direction_Y=0.02, Direction_Z=1, FOV=50), "InScene")
        lit = demo.connect(camera, demo.add("LightPass"), "SceneIn")
        image = demo.connect(lit, demo.add("Image", Size_X=96, Size_Y=48), "ImageIn")
        demo.connect(image, demo.output, "In")
        demo.write(self.folder / "demo.opr")
        width, height, rows = render(self.folder, "160x90")
        # The Image's 96x48 pixels: where the window shows them does not matter, only that both
        # shaders fill the same ones.
        return lit_pixels(rows, 0.02)

    def test_camera_ray_finds_the_same_pixels_as_the_matrices(self):
        (camera_ray,) = [block for block in blocks("shaders.md", "glsl") if "vec3 CameraRay()" in block]
        matrix_shader = (MARCH_SHADERS / "blobPS.ps").read_text(encoding="utf-8")
        by_matrices = set(self.march_in_an_image(matrix_shader))
        # The example's pixel shader with its ray taken from CameraRay() instead: the same sphere,
        # marched in world space (there is no transform above it).
        camera_shader = matrix_shader.replace("void main() {", camera_ray + "\nvoid main() {", 1)
        camera_shader = re.sub(r"vec3 origin = .*?float farthest = .*?;\n\s*vec3 direction = .*?;\n",
                               "vec3 origin = gCamPos.xyz;\n  vec3 direction = CameraRay();\n"
                               "  float farthest = 100.0;\n", camera_shader, count=1, flags=re.S)
        self.assertIn("CameraRay();", camera_shader)
        by_camera = set(self.march_in_an_image(camera_shader))
        self.assertGreater(len(by_matrices), 100)
        differing = by_matrices ^ by_camera
        # Edge pixels may go either way; a wrong origin, aspect or axis moves the whole disc.
        self.assertLess(len(differing), 0.05 * len(by_matrices), f"{len(differing)} of {len(by_matrices)} differ")


@needs_program
class ImageShaderInBlendTest(unittest.TestCase):
    """What shaders.md says of an ImageShader fed to a Blend: straight as ImageB it paints over
    ImageA's picture; given an Image of its own, both pictures show."""

    def blend(self, wrapped):
        folder = Path(tempfile.mkdtemp(prefix="orvane-guide-"))
        self.addCleanup(shutil.rmtree, folder)
        shutil.copy(MUSIC, folder / "music.ogg")
        shutil.copytree(ROOT / "examples" / "image-shader" / "shaders", folder / "shaders")
        import sys
        sys.path.insert(0, str(ROOT / "tools"))
        from orvane_author import Demo
        demo = Demo(music="music.ogg")
        # ImageA: a red ball lit from the camera's side; ImageB: the example's rings, blue only.
        ball = demo.connect(demo.add("Sphere"), demo.add("Material", Color_R=0.9, Color_G=0.1, Color_B=0.1),
                            "sceneIn")
        light = demo.connect(ball, demo.add("DirLight", Direction_X=0, Direction_Y=1, Direction_Z=0), "InScene")
        scene = demo.connect(demo.connect(light, demo.add("LightPass"), "SceneIn"), demo.add("Image"), "ImageIn")
        rings = demo.add("ImageShader", Filepath="shaders/ripples.glsl", Param1_X=0, Param1_Y=0, Param1_Z=0.6)
        if wrapped:
            rings = demo.connect(rings, demo.add("Image"), "ImageIn")
        mix = demo.add("Blend", Color="Add")
        demo.connect(scene, mix, "ImageA")
        demo.connect(rings, mix, "ImageB")
        demo.connect(mix, demo.output, "In")
        demo.write(folder / "demo.opr")
        width, height, rows = render(folder)
        return rows[height // 2][width // 2]

    def test_wrapped_in_an_image_both_pictures_show(self):
        centre = self.blend(wrapped=True)
        self.assertGreater(centre[0], 60, f"the ball is missing: {centre}")

    def test_straight_into_blend_it_paints_over_the_other_input(self):
        centre = self.blend(wrapped=False)
        self.assertLess(centre[0], 30, f"the ball shows: {centre}")


if __name__ == "__main__":
    unittest.main()
