#!/usr/bin/env bash
# The hooks of .pre-commit-hooks.yaml under Debian's pre-commit, in a throwaway repository that
# uses them as any project would (a hooks repository at a commit, bracko on the PATH): a staged
# Tcl file with a lost brace stops the commit with bracko's line, a sound one is committed; a
# C file with a lost parenthesis stops the commit through the default rules' hook.
set -u
bracko=$(realpath "$1")
hooks=$(realpath "$2")
command -v pre-commit >/dev/null || { echo "pre-commit is not installed (scripts/install-deps)"; exit 1; }
command -v git >/dev/null || { echo "git is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
mkdir "$work/bin" "$work/hooks" "$work/project"
ln -s "$bracko" "$work/bin/bracko"
export PATH="$work/bin:$PATH" HOME="$work" PRE_COMMIT_HOME="$work/cache"
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org

# The hooks as a repository of their own at one commit, as pre-commit fetches them.
cp "$hooks" "$work/hooks/.pre-commit-hooks.yaml"
git -C "$work/hooks" init -q
git -C "$work/hooks" add .pre-commit-hooks.yaml
git -C "$work/hooks" commit -qm hooks
rev=$(git -C "$work/hooks" rev-parse HEAD)

cd "$work/project" || exit 1
git init -q
cat >.pre-commit-config.yaml <<CONFIG
repos:
  - repo: $work/hooks
    rev: $rev
    hooks:
      - id: bracko-tcl
      - id: bracko
CONFIG
git add .pre-commit-config.yaml
pre-commit install >/dev/null || { echo "pre-commit install failed"; exit 1; }

# commit EXPECT FILE...: stages the files and commits; EXPECT is pass or block.
commit() {
    local expect=$1
    shift
    git add -- "$@"
    if out=$(git commit -qm "$*" 2>&1); then got=pass; else got=block; fi
    [ "$got" = "$expect" ] || fail "commit of $*: $got, expected $expect: $out"
}

printf 'proc greet {name} {\n    puts "hello $name"\n' >lost.tcl
commit block lost.tcl
grep -qx 'lost.tcl:1:19: error: missing close-brace' <<<"$out" ||
    fail "no bracko line for the lost brace in: $out"
[ -z "$(git rev-parse -q --verify HEAD)" ] || fail "a commit was made despite the lost brace"

printf 'proc greet {name} {\n    puts "hello $name"\n}\n' >lost.tcl
commit pass lost.tcl
grep -q 'bracko (Tcl rules).*Passed' <<<"$out" || fail "the Tcl hook did not run: $out"
[ "$(git log --format=%s)" = lost.tcl ] || fail "the sound file was not committed"

printf 'int main(void) {\n    return (1;\n}\n' >open.c
commit block open.c
grep -qx "open.c:2:12: error: '(' is never closed" <<<"$out" ||
    fail "no default rules' line for the open parenthesis in: $out"
exit $status
