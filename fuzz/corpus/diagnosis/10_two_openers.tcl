set a {
  set b { { x
}
