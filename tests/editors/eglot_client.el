;;; eglot_client.el --- Emacs with eglot against bracko --lsp, in batch mode  -*- lexical-binding: t -*-
;; Opens the Tcl file, waits for bracko's diagnostic in flymake, writes what Emacs shows, repairs
;; the file with an edit, waits for the diagnostics to clear. Environment: BRACKO (the program),
;; TCL_FILE, REPAIR_LINE (a line from 1 to insert "}" before), RESULT (the file to write to).
(require 'package)
(package-initialize)  ; Debian's elpa-eglot, which -Q does not load
(unless (require 'eglot nil t)
  ;; Debian byte-compiles elpa-eglot when it is installed; where that did not happen (emacs and
  ;; elpa-eglot installed in one go), its source serves.
  (dolist (dir (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa-src/eglot-*"))
    (add-to-list 'load-path dir))
  (require 'eglot))
(require 'flymake)

(defvar bracko-result nil)
(defun bracko-say (format-string &rest args)
  (push (apply #'format format-string args) bracko-result))
(defun bracko-finish (code)
  (with-temp-file (getenv "RESULT")
    (insert (mapconcat #'identity (reverse bracko-result) "\n") "\n"))
  (kill-emacs code))
(defun bracko-wait (predicate)
  "Waits up to 60 s for PREDICATE, letting processes and timers run."
  (let ((deadline (+ (float-time) 60)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall predicate)))

(let* ((file (getenv "TCL_FILE"))
       (dir (file-name-directory file)))
  ;; The file's folder is its project; bracko serves Tcl buffers.
  (add-hook 'project-find-functions (lambda (_) (cons 'transient dir)))
  (setq eglot-server-programs `((tcl-mode . (,(getenv "BRACKO") "--lsp"))))
  (find-file file)
  (unless (eq major-mode 'tcl-mode) (tcl-mode))
  ;; eglot-ensure waits for the next command, which batch mode never runs: start it directly.
  (apply #'eglot (eglot--guess-contact))
  (unless (bracko-wait (lambda () (eglot-current-server)))
    (bracko-say "the server did not start")
    (bracko-finish 1))
  (unless (bracko-wait (lambda () (flymake-diagnostics)))
    (bracko-say "no diagnostic came")
    (bracko-finish 1))
  (bracko-say "encoding %s"
              (or (plist-get (eglot--capabilities (eglot-current-server)) :positionEncoding)
                  "utf-16"))
  (dolist (d (flymake-diagnostics))
    ;; The line from 1, and the column in bytes from 1, as /E counts them.
    (let ((beg (flymake-diagnostic-beg d)))
      (save-excursion
        (goto-char beg)
        (bracko-say "%d:%d: %s"
                    (line-number-at-pos)
                    (1+ (string-bytes (buffer-substring (line-beginning-position) beg)))
                    (flymake-diagnostic-text d)))))
  (goto-char (point-min))
  (forward-line (1- (string-to-number (getenv "REPAIR_LINE"))))
  (insert "        }\n")
  ;; eglot sends the change from an idle timer, and batch mode is never idle: send it now.
  (eglot--signal-textDocument/didChange)
  (unless (bracko-wait (lambda () (null (flymake-diagnostics))))
    (bracko-say "the diagnostics did not clear after the repair")
    (bracko-finish 1))
  (bracko-say "cleared")
  (eglot-shutdown (eglot-current-server))
  (bracko-finish 0))
