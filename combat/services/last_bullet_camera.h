#pragma once
// The kill camera of the last enemy (BulletEffect): whether it plays the shot
// and sends LASTBULLETEND back to the enemy.
class LastBulletCamera {
 public:
  virtual ~LastBulletCamera() = default;
  virtual bool WillPlay() = 0;
};
