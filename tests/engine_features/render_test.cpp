// Camera conversions and frustum, materials shared and copied, renderer bounds, particles.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Fixture for the rendering tests. It starts from an empty scene on a portrait screen of 540 by
// 960, and the expected numbers below rest on that size: the screen's middle is (270, 480), and
// its narrow aspect of 0.5625 sets how far a camera sees sideways.
class RenderTest : public EngineTest {
 protected:
  RenderTest() {
    engine->NewEmptyScene();
    engine->GetInput().SetScreenSize(540, 960);
  }
  // The tag is set before the Camera is added, so the camera already counts as a main camera when
  // it comes up. Pass another tag to keep it out of Camera::Main().
  Camera* MakeCamera(const Vec3& at, const Vec3& euler, const std::string& tag = "MainCamera") {
    SceneObject* o = Scene().CreateObject("Camera");
    o->SetTag(tag);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

// Checks that the screen conversions undo one another in both projections. The camera is moved and
// tilted so that a mix-up of axes or signs would show, and the three world points lie in front of
// it.
TEST_F(RenderTest, WorldToScreenRoundTrip) {
  Camera* cam = MakeCamera(Vec3(1, 5, -10), Vec3(20, 10, 0));
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    cam->orthographic = ortho;
    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(3, 1, 5), Vec3(-2, 4, 20)}) {
      const Vec3 screen = cam->WorldToScreenPoint(world);
      // The z of the screen point carries the depth along the camera's forward axis; without it
      // the way back to a single world point would be undetermined.
      const Vec3 back = cam->ScreenToWorldPoint(screen);
      EXPECT_LT(glm::length(back - world), 1e-3f);
      // The ray through the screen point passes through the world point.
      const Ray ray = cam->ScreenPointToRay(Vec2(screen));
      const Vec3 toPoint = world - ray.origin;
      // The cross product of two unit vectors has the sine of their angle as its length, so a
      // value near zero means the ray runs along the line to the point. Measuring from ray.origin
      // keeps this valid for orthographic rays too.
      EXPECT_LT(glm::length(glm::cross(glm::normalize(toPoint), ray.direction)), 1e-4f);
    }
  }
  // Straight ahead lands in the middle of the screen, and up is up.
  cam->orthographic = false;
  const Transform& t = cam->GetTransform();
  // Seven units straight ahead must give x = 540 / 2, y = 960 / 2 and a depth of 7.
  const Vec3 centre = cam->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f);
  EXPECT_NEAR(centre.x, 270, 1e-2f);
  EXPECT_NEAR(centre.y, 480, 1e-2f);
  EXPECT_NEAR(centre.z, 7, 1e-4f);
  // One unit up from the same point must raise y, so screen y grows upwards from the bottom edge.
  EXPECT_GT(cam->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Up()).y, 480);
  EXPECT_GT(cam->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Right()).x, 270);
}

TEST_F(RenderTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* other = MakeCamera(Vec3(0), Vec3(0), "Untagged");
  Camera* off = MakeCamera(Vec3(0), Vec3(0));
  off->SetEnabled(false);
  Camera* main = MakeCamera(Vec3(0), Vec3(0));
  // Both earlier cameras are passed over: the first has another tag, the second is disabled.
  EXPECT_EQ(Camera::Main(), main);
  main->GetSceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Cameras are listed as they are enabled; among several main cameras scene order decides.
  main->GetSceneObject().SetActive(true);
  // This camera is enabled last but its object was created before that of main, so it tells scene
  // order apart from the order of enabling.
  off->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), off);
  // The index lies past the three root objects, which puts this one behind main.
  off->GetSceneObject().SetSiblingIndex(5);
  EXPECT_EQ(Camera::Main(), main);
  main->GetSceneObject().SetTag("Untagged");
  other->GetSceneObject().SetTag("MainCamera");
  // Two tagged cameras are left, and this one's object stands first in the scene. The one that
  // lost its tag no longer counts, though it is still enabled.
  EXPECT_EQ(Camera::Main(), other);
  engine->Destroy(&other->GetSceneObject());
  // The frame lets the destruction take effect before the next lookup.
  Frames(1);
  EXPECT_EQ(Camera::Main(), off);
  engine->NewEmptyScene();
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderTest, FrustumPlanesSeeWhatIsInFrontOnly) {
  Camera* cam = MakeCamera(Vec3(0, 0, 0), Vec3(0));
  // Must be set before the planes are calculated: they are a snapshot, and later changes to the
  // camera would not reach them.
  cam->farClipPlane = 100;
  const FrustumPlanes planes = cam->CalculateFrustumPlanes();
  struct Case {
    Vec3 at;
    bool visible;
  };
  // Bounds decide, not centres. The box at z = 100.4 has its centre beyond the far plane at 100
  // and still counts as visible, because its near face reaches back across the plane.
  const Case cases[] = {{{0, 0, 10}, true},    {{0, 0, -10}, false}, {{0, 0, 150}, false},
                        {{40, 0, 10}, false},  {{0, 0, 100.4f}, true},  // straddles the far plane
                        {{3.5f, 0, 10}, true}};  // straddles the right side (half width 3.25 at z 10)
  for (const Case& c : cases) {
    // The sum of x and z differs from case to case (10, -10, 150, 50, 100.4, 13.5), so it is
    // enough to tell which one failed.
    SCOPED_TRACE(c.at.x + c.at.z);
    SceneObject* o = Scene().CreateObject("Box");
    o->GetTransform().SetPosition(c.at);
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(geometry::TestPlanesAABB(planes, r->WorldBounds()), c.visible);
  }
}

TEST_F(RenderTest, RendererCopiesItsMaterialOnFirstUse) {
  auto shared = std::make_shared<Material>();
  shared->color = Color{1, 0, 0, 1};
  auto* a = Scene().CreateObject("A")->AddComponent<MeshRenderer>();
  auto* b = Scene().CreateObject("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());

  // The first call makes the private copy. From then on this renderer draws with the copy, while
  // GetSharedMaterial() still returns the original.
  Material& own = a->GetMaterial();
  EXPECT_EQ(&own, &a->GetMaterial());  // the same copy every time
  own.color.a = 0.5f;
  own.SetFloat("_Mode", 2);
  own.EnableKeyword("_ALPHABLEND_ON");
  own.renderQueue = 3000;
  EXPECT_EQ(shared->color.a, 1.0f);
  EXPECT_FALSE(shared->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(a->DrawMaterial(), &own);
  EXPECT_EQ(b->DrawMaterial(), shared.get());

  // A change to the shared material shows where it is still shared only.
  a->GetSharedMaterial()->mainTextureScale = Vec2(4.9f, 5.59f);
  EXPECT_EQ(b->DrawMaterial()->mainTextureScale, Vec2(4.9f, 5.59f));
  // The copy was taken before the shared scale changed, so it keeps the scale it was copied with.
  EXPECT_EQ(own.mainTextureScale, Vec2(1, 1));
  // A queue set on the material wins; the shared one has none set and falls back to the geometry
  // queue.
  EXPECT_EQ(own.EffectiveRenderQueue(), 3000);
  EXPECT_EQ(shared->EffectiveRenderQueue(), Material::kGeometryQueue);
}

TEST_F(RenderTest, SceneDataDescribesRenderersMaterialsTextAndParticles) {
  WriteAsset("r.json", R"({"format":1,"name":"R","objects":[
    {"name":"Water","transform":{"scale":[2,1,2]},"components":[{"type":"MeshRenderer","settings":{"mesh":"plane",
      "material":{"name":"Water","color":[0,0.5,1,0.8],"mainTextureScale":[4.9,5.59],"floats":{"_Power":2.5},
                  "ints":{"_ZWrite":0},"vectors":{"_Center":[1,2,3,0]},"keywords":["_ALPHABLEND_ON"],"renderQueue":3000}}}]},
    {"name":"Label","components":[{"type":"TextMesh","settings":{"text":"Hello","characterSize":0.02}},
                                  {"type":"SpriteRenderer","settings":{"color":"#ff000080"}}]},
    {"name":"Sparkle","components":[{"type":"ParticleSystem","settings":{"playOnAwake":false,"burstCount":12}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "r.json"));
  auto* water = Scene().Find("/Water")->GetComponent<MeshRenderer>();
  EXPECT_EQ(water->mesh, PrimitiveType::Plane);
  const auto& m = *water->GetSharedMaterial();
  EXPECT_EQ(m.GetFloat("_Power"), 2.5f);
  EXPECT_EQ(m.GetInt("_ZWrite"), 0);
  EXPECT_EQ(m.GetVector("_Center"), Vec4(1, 2, 3, 0));
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(m.renderQueue, 3000);
  // The plane is flat and 10 by 10 at scale 1, so the scale of (2, 1, 2) gives 20 by 0 by 20.
  EXPECT_EQ(water->WorldBounds().Size(), Vec3(20, 0, 20));
  EXPECT_EQ(Scene().Find("/Label")->GetComponent<TextMesh>()->characterSize, 0.02f);
  // Hex 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(Scene().Find("/Label")->GetComponent<SpriteRenderer>()->color.a, 0.5f, 0.01f);

  // Instantiated copies share the scene's material.
  SceneObject* copy = engine->Instantiate(*Scene().Find("/Water"));
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->GetSharedMaterial(), water->GetSharedMaterial());

  WriteAsset("bad.json", R"({"format":1,"name":"B","objects":[{"name":"X","components":[
    {"type":"MeshRenderer","settings":{"mesh":"teapot"}}]}]})");
  // An unknown mesh name makes the whole load fail, and the logged error carries the path of the
  // setting inside the JSON.
  EXPECT_FALSE(engine->LoadSceneNow(assets / "bad.json"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "/objects/0/components/0/settings/mesh"));
}

TEST_F(RenderTest, GameShapesLoadByNameAndNumber) {
  struct Case {
    const char* name;
    PrimitiveType type;
    Vec3 min, max;
  } cases[] = {
      {"gem", PrimitiveType::Gem, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"arch", PrimitiveType::Arch, {-1, 0, -0.15f}, {1, 2.5f, 0.15f}},
      {"door", PrimitiveType::Door, {-0.5f, 0, -0.05f}, {0.5f, 2, 0.05f}},
      {"character", PrimitiveType::Character, {-0.3f, 0, -0.2f}, {0.3f, 1, 0.2f}},
      {"rock", PrimitiveType::Rock, {-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f}},
      {"tree", PrimitiveType::Tree, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
      {"bank", PrimitiveType::Bank, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Object A gives the mesh as a quoted name and B as the bare enum number; both must load as
    // the same shape. Neither has a transform, so world bounds equal the shape's own bounds.
    WriteAsset("shape.json", std::string(R"({"format":1,"name":"S","objects":[{"name":"A","components":[
      {"type":"MeshRenderer","settings":{"mesh":")") + c.name + R"("}}]},{"name":"B","components":[
      {"type":"MeshRenderer","settings":{"mesh":)" + std::to_string(int(c.type)) + "}}]}]}");
    ASSERT_TRUE(engine->LoadSceneNow(assets / "shape.json"));
    for (const char* path : {"/A", "/B"}) {
      const MeshRenderer* r = Scene().Find(path)->GetComponent<MeshRenderer>();
      EXPECT_EQ(r->mesh, c.type);
      EXPECT_LT(glm::length(r->WorldBounds().Min() - c.min), 1e-5f);
      EXPECT_LT(glm::length(r->WorldBounds().Max() - c.max), 1e-5f);
    }
  }
  // 13 is one past the last valid number.
  WriteAsset("bad.json", R"({"format":1,"name":"B","objects":[{"name":"X","components":[
    {"type":"MeshRenderer","settings":{"mesh":13}}]}]})");
  EXPECT_FALSE(engine->LoadSceneNow(assets / "bad.json"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "a primitive number from 0 to 12"));
}

TEST_F(RenderTest, ParticleBurstsAreCountedAndDieOut) {
  SceneObject* o = Scene().CreateObject("Burst");
  auto* p = o->AddComponent<ParticleSystem>();  // plays on awake
  EXPECT_TRUE(p->IsPlaying());
  // The burst is emitted as soon as the component is added, before a frame has run.
  EXPECT_EQ(p->EmittedCount(), 30);
  SceneObject* child = Scene().CreateObject("Emoji", o);
  auto* c = child->AddComponent<ParticleSystem>();
  // The child also played on awake and has already emitted its 30. It is stopped so that the
  // parent's Play() has something to start.
  c->Stop();
  c->burstCount = 5;
  p->Play();  // already playing: goes on; the child starts
  EXPECT_EQ(p->PlayCount(), 1);
  // The count runs on across plays: 30 from waking up plus the new burst of 5.
  EXPECT_EQ(c->EmittedCount(), 35);
  Frames(70);  // past the duration and the particles' lifetime
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_FALSE(p->IsAlive());
  p->Play(false);
  EXPECT_EQ(p->PlayCount(), 2);
  // This counts living particles, unlike EmittedCount(): the first burst has died, so just the
  // second one's 30 remain.
  EXPECT_EQ(p->ParticleCount(), 30);
  p->Stop();
  p->Clear();
  EXPECT_FALSE(p->IsAlive());
}

}  // namespace

// A, B and the prefab's P name the same material file and must end up with one object between
// them, which lives as long as its scene; "Own" asks for A's private copy instead.
TEST_F(RenderTest, MaterialFilesAreOneInstancePerScene) {
  WriteAsset("materials/m.json", R"({"name":"World","color":"#ff8000","floats":{"_Power":1.5}})");
  WriteAsset("p.json", R"({"format":1,"root":{"name":"P","components":[
    {"type":"MeshRenderer","settings":{"mesh":"gem","material":"materials/m.json"}}]}})");
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"A","components":[{"type":"MeshRenderer","settings":{"material":"materials/m.json"}}]},
    {"name":"B","components":[{"type":"MeshRenderer","settings":{"material":"materials/m.json"}}]},
    {"prefab":"p.json"},
    {"name":"Own","components":[{"type":"MeshRenderer","settings":{"material":{"ownOf":"/A"}}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  // Looks the object up anew on each call, so after the second load it finds the new scene's
  // renderers.
  auto renderer = [&](const char* path) { return Scene().Find(path)->GetComponent<MeshRenderer>(); };
  // Holding a shared_ptr keeps the old material alive through the reload. Its address cannot be
  // reused, so the later comparison with the new instance is meaningful.
  const std::shared_ptr<Material> world = renderer("/A")->GetSharedMaterial();
  ASSERT_TRUE(world);
  EXPECT_EQ(world->name, "World");
  EXPECT_EQ(world->GetFloat("_Power"), 1.5f);
  EXPECT_EQ(renderer("/B")->GetSharedMaterial(), world);
  EXPECT_EQ(renderer("/P")->GetSharedMaterial(), world) << "prefab contents share the scene's instance";
  // What a script writes to it shows on every renderer that names the file.
  world->SetVector("_Center", Vec4(0, 0, 9, 0));
  EXPECT_EQ(renderer("/P")->DrawMaterial()->GetVector("_Center"), Vec4(0, 0, 9, 0));

  // "ownOf": A's own instance, the one A's scripts get; A's shared material is untouched by it.
  Material* own = renderer("/Own")->GetSharedMaterial().get();
  // Loading "ownOf" has already made A's copy. This has to be checked before GetMaterial() is
  // called, since that call would make one itself.
  EXPECT_TRUE(renderer("/A")->HasOwnMaterial());
  EXPECT_EQ(&renderer("/A")->GetMaterial(), own);
  own->SetFloat("_Power", 3);
  EXPECT_EQ(world->GetFloat("_Power"), 1.5f);

  // A new scene reads the file again: nothing written to the old instance carries over.
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  EXPECT_NE(renderer("/A")->GetSharedMaterial(), world);
  EXPECT_FALSE(renderer("/A")->GetSharedMaterial()->HasVector("_Center"));
}

// Each case puts one bad material value into a scene and expects the load to fail with a single
// error that leads back to the scene file and the field.
TEST_F(RenderTest, BadMaterialFilesNameTheSceneTheFieldAndTheFile) {
  WriteAsset("materials/broken.json", R"({"name":"X","colour":[1,0,0]})");
  WriteAsset("materials/text.json", R"({"name":)");
  WriteAsset("materials/nested.json", R"({"name":"X","ownOf":"/A"})");
  const struct {
    const char* material;
    const char* expected;
  } cases[] = {
      {R"("materials/missing.json")", "a readable material file, not \"materials/missing.json\""},
      {R"("../outside.json")", "a material file inside the assets folder"},
      {R"("materials/broken.json")", "a valid material in materials/broken.json (at /colour: expected a material field"},
      {R"("materials/text.json")", "a material file of valid JSON (materials/text.json"},
      {R"("materials/nested.json")", "a valid material in materials/nested.json"},
      {R"({"ownOf":"/Nowhere"})", "/objects/0/components/0/settings/material/ownOf"},
      {"7", "a material object, a material file name or null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.material);
    // Errors from the previous case would otherwise spoil the count of one below.
    log->Clear();
    // The material text is pasted in as raw JSON, which is why file names in the table carry their
    // own quotes while the object and the number 7 do not.
    WriteAsset("bad.json", std::string(R"({"format":1,"name":"B","objects":[{"name":"X","components":[
      {"type":"MeshRenderer","settings":{"material":)") + c.material + "}}]}]}");
    EXPECT_FALSE(engine->LoadSceneNow(assets / "bad.json"));
    const auto errors = log->Texts(LogLevel::Error);
    // Stops here on a wrong count, because the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // The scene and field are named even when the problem lies inside the material file itself.
    EXPECT_NE(errors[0].find("bad.json: /objects/0/components/0/settings/material"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
}
