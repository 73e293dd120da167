// The 2D physics module's record in the core's module table. Its registration step registers
// the callbacks of every 2D class (the build's class list registers only Collider2D, Joint2D,
// PhysicsMaterial2D, Physics2DSettings and Rigidbody2D; tools and tests that need the concrete
// colliders and joints run this step).
#pragma once

void RegisterPhysics2DModule();
void RegisterPhysics2DClassCallbacks();
